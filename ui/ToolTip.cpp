#include "ui/ToolTip.h"

#include <commctrl.h>

#include <algorithm>

namespace korventa::ui {
namespace {

// The widest a tooltip grows before its text wraps, at 96 dpi.
constexpr int kMaximumWidth = 400;

}  // namespace

ToolTip::ToolTip(Form& form) : Control(form, nullptr, Bounds{}, FontChoice::Own(FontStyle::Regular)) {}

void ToolTip::Add(const Control& target, const wchar_t* text) { tools_.push_back({target.Handle(), text, false}); }

void ToolTip::PreviewMouseMove(const MSG& message) {
    const auto tool = std::ranges::find(tools_, message.hwnd, &Tool::target);
    if (tool == tools_.end() || tool->made) return;
    CreateWindowOnce();
    MakeTool(*tool);
    // The tool watches its control from now on; this first move it has missed.
    SendMessageW(Handle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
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
