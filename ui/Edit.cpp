/*
 * Wraps the system EDIT class: created with the form's placement and next control id, it moves
 * text through window messages and turns EN_CHANGE into the handler.
 */
#include "ui/Edit.h"

#include <commctrl.h>

namespace korventa::ui {

Edit::Edit(Form& form, const Bounds& bounds, const wchar_t* cue) : Control(form, nullptr, bounds, FontChoice::Parent()) {
    CreateSystem(L"EDIT", WS_EX_CLIENTEDGE, WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, L"", PlacementAt(form.Dpi()),
                 form.Handle(), form.NextControlId());
    ApplyFont();
    // The cue stays while the edit has the focus, until the first letter is typed.
    SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue));
}

std::wstring Edit::Text() const {
    const auto length = static_cast<size_t>(SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0));
    // One extra character for the terminating null that WM_GETTEXT writes.
    std::wstring text(length + 1, L'\0');
    const LRESULT copied = SendMessageW(Handle(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Cut to the count WM_GETTEXT reports, which excludes the null.
    text.resize(static_cast<size_t>(copied));
    return text;
}

void Edit::SetText(std::wstring_view text) {
    const std::wstring copy(text);
    SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    const auto end = static_cast<WPARAM>(copy.size());
    // Start and end both at the length: an empty selection with the caret after the last
    // character.
    SendMessageW(Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
}

void Edit::OnCommand(WORD notification) {
    if (notification == EN_CHANGE && onChange_) onChange_();
}

}  // namespace korventa::ui
