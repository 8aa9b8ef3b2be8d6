#include "ui/ToolTip.h"

#include <commctrl.h>

namespace korventa::ui {
namespace {

// The widest a tooltip grows before its text wraps, at 96 dpi.
constexpr int kMaximumWidth = 400;

}  // namespace

ToolTip::ToolTip(Form& form) : Control(form, nullptr, Bounds{}, FontChoice::Own(FontStyle::Regular)) {
    // A popup owned by the form: it stays above the form and goes with it.
    const RECT anywhere{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    CreateSystem(TOOLTIPS_CLASSW, WS_EX_TOPMOST, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, nullptr, anywhere,
                 form.Handle(), 0);
    ApplyDpi(form.Dpi());
}

void ToolTip::Add(const Control& target, const wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is the control's own window, watched by the tooltip itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = OwnerForm().Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(target.Handle());
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ToolTip::ApplyDpi(UINT dpi) {
    ApplyFont();
    SendMessageW(Handle(), TTM_SETMAXTIPWIDTH, 0, ScaleToDpi(kMaximumWidth, dpi));
}

}  // namespace korventa::ui
