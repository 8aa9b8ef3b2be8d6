/*
 * Wraps the system LISTBOX class, with each operation a single list-box message. LBS_NOTIFY makes
 * the box send the double-click notification that OnCommand turns into the handler.
 */
#include "ui/ListBox.h"

namespace korventa::ui {

ListBox::ListBox(Form& form, const Bounds& bounds) : Control(form, nullptr, bounds, FontChoice::Parent()) {
    CreateSystem(L"LISTBOX", WS_EX_CLIENTEDGE,
                 WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, L"",
                 PlacementAt(form.Dpi()), form.Handle(), form.NextControlId());
    ApplyFont();
}

void ListBox::SetItems(const std::vector<std::wstring>& items) {
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : items) SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int ListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

int ListBox::Selected() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }

void ListBox::Select(int index) { SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int ListBox::VisibleLines() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    const auto lineHeight = static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    // Integer division leaves out a partly shown line: a 100-pixel client area with 16-pixel lines
    // gives 6. A zero or negative item height gives 1.
    return lineHeight > 0 ? client.bottom / lineHeight : 1;
}

void ListBox::OnCommand(WORD notification) {
    if (notification == LBN_DBLCLK && onDoubleClick_) onDoubleClick_();
}

}  // namespace korventa::ui
