#include "ui/ToolTip.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "ui/Application.h"

namespace korventa::ui {
namespace {

// The widest a tooltip grows before its text wraps, at 96 dpi.
constexpr int kMaximumWidth = 400;

}  // namespace

ToolTip::ToolTip(Form& form) : Control(form, nullptr, Bounds{}, FontChoice::Own(FontStyle::Regular)) {}

void ToolTip::Add(const Control& target, const wchar_t* text) { tools_.push_back({target.Handle(), text, false}); }

ToolTip::~ToolTip() {
    if (waiting_) KillTimer(OwnerForm().Handle(), reinterpret_cast<UINT_PTR>(this));
}

void ToolTip::PreviewMouseMove(const MSG& message) {
    if (!UnmadeToolFor(message.hwnd)) return;
    if (!Handle() && WaitForIdle(message)) return;
    TakeMove(message);
}

bool ToolTip::WaitForIdle(const MSG& move) {
    pendingMove_ = move;
    // The timer's id is this object's address: no other timer of the form can be taken for it.
    // Without a timer the popup is made at once.
    if (!waiting_)
        waiting_ = SetTimer(OwnerForm().Handle(), reinterpret_cast<UINT_PTR>(this), USER_TIMER_MINIMUM,
                            &ToolTip::IdleTimerElapsed) != 0;
    return waiting_;
}

void CALLBACK ToolTip::IdleTimerElapsed(HWND window, UINT, UINT_PTR timer, DWORD) noexcept {
    KillTimer(window, timer);
    auto& self = *reinterpret_cast<ToolTip*>(timer);
    self.waiting_ = false;
    try {
        self.TakeMove(self.pendingMove_);
    } catch (...) {
        // A system callback: what went wrong goes to the error display here.
        Application::HandleEventException(std::current_exception());
    }
}

ToolTip::Tool* ToolTip::UnmadeToolFor(HWND target) {
    const auto tool = std::ranges::find(tools_, target, &Tool::target);
    return tool == tools_.end() || tool->made ? nullptr : &*tool;
}

void ToolTip::TakeMove(const MSG& move) {
    Tool* tool = UnmadeToolFor(move.hwnd);
    if (!tool) return;
    CreateWindowOnce();
    MakeTool(*tool);
    // The tool watches its control from now on; this first move it has missed.
    SendMessageW(Handle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void ToolTip::CreateWindowOnce() {
    if (Handle()) return;
    // A popup owned by the form: it stays above the form and goes with it.
    const RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    CreateSystem(TOOLTIPS_CLASSW, WS_EX_TOPMOST, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, nullptr, anywhere,
                 OwnerForm().Handle(), 0);
    ApplyDpi(OwnerForm().Dpi());
}

void ToolTip::MakeTool(Tool& tool) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is the control's own window, watched by the tooltip itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = OwnerForm().Handle();
    info.uId = reinterpret_cast<UINT_PTR>(tool.target);
    info.lpszText = const_cast<wchar_t*>(tool.text);
    SendMessageW(Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    tool.made = true;
}

void ToolTip::ApplyDpi(UINT dpi) {
    if (!Handle()) return;  // made at its density when the pointer first comes
    ApplyFont();
    SendMessageW(Handle(), TTM_SETMAXTIPWIDTH, 0, ScaleToDpi(kMaximumWidth, dpi));
}

}  // namespace korventa::ui
