#include "app/FindBox.h"

#include <algorithm>
#include <string>

#include "base/Text.h"
#include "catalogue/Search.h"

namespace korventa {
namespace {

// The box at 96 dpi: under the tab row, at the right of the pages, or at their left when the
// button of the selected match stands there.
constexpr int kBoxWidth = 330;
constexpr int kBoxTop = 32;
constexpr int kEditHeight = 21;
constexpr int kRightLeft = 246;
constexpr int kLeftLeft = 16;
constexpr int kMostLines = 12;

ui::Bounds EditBounds(bool onLeft) { return {onLeft ? kLeftLeft : kRightLeft, kBoxTop, kBoxWidth, kEditHeight}; }
ui::Bounds ListBounds(bool onLeft, int height) {
    return {onLeft ? kLeftLeft : kRightLeft, kBoxTop + kEditHeight, kBoxWidth, height};
}

bool IsMouseDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_NCLBUTTONDOWN;
}

// The area two rectangles share, in pixels.
LONG SharedArea(const RECT& a, const RECT& b) {
    const LONG width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const LONG height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

void OffsetBy(RECT& rect, LONG dx, LONG dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace

FindBox::FindBox(ui::Form& form, Reveal reveal, OpenEntry open)
    : form_(form),
      reveal_(std::move(reveal)),
      openEntry_(std::move(open)),
      edit_(form.Add<ui::Edit>(EditBounds(false), kFindCue)),
      list_(form.Add<ui::ListBox>(ListBounds(false, kEditHeight))),
      searchable_(SearchableEntries()) {
    edit_.SetOnChange([this] { Update(); });
    list_.SetOnDoubleClick([this] { OpenSelection(); });
}

void FindBox::Open(std::wstring_view typed) {
    if (!open_) {
        const HWND focus = GetFocus();
        returnFocus_ = focus && IsChild(form_.Handle(), focus) ? focus : nullptr;
        open_ = true;
        PlaceAwayFrom(nullptr);
        SetWindowPos(edit_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        edit_.SetText(typed);
    } else if (!typed.empty()) {
        edit_.SetText(edit_.Text() + std::wstring(typed));
    } else {
        SendMessageW(edit_.Handle(), EM_SETSEL, 0, -1);
    }
    SetFocus(edit_.Handle());
}

void FindBox::Close() {
    if (!open_) return;
    open_ = false;
    // The focus leaves the box before it disappears, so that the keyboard never stays with a
    // hidden window.
    if (returnFocus_ && IsWindow(returnFocus_) && IsWindowVisible(returnFocus_))
        SetFocus(returnFocus_);
    else
        SetFocus(form_.Handle());
    ShowWindow(list_.Handle(), SW_HIDE);
    ShowWindow(edit_.Handle(), SW_HIDE);
}

bool FindBox::Owns(HWND window) const {
    return window == edit_.Handle() || window == list_.Handle() || IsChild(list_.Handle(), window);
}

bool FindBox::PreviewInput(const MSG& message) {
    if (!open_) return false;
    if (IsMouseDown(message.message)) {
        // A click elsewhere closes the box and goes on to where it was aimed.
        if (!Owns(message.hwnd)) Close();
        return false;
    }
    const bool inBox = Owns(GetFocus());
    if (message.message == WM_CHAR) {
        // Typing goes on in the edit line, also while a match's button has the focus.
        const auto typed = static_cast<wchar_t>(message.wParam);
        if (inBox || !(IsLetterOrDigit(typed) || typed == L' ' || typed == L'.' || typed == L'\b')) return false;
        std::wstring text = edit_.Text();
        if (typed == L'\b') {
            if (!text.empty()) text.pop_back();
        } else {
            text += typed;
        }
        edit_.SetText(text);
        SetFocus(edit_.Handle());
        return true;
    }
    if (message.message != WM_KEYDOWN) return false;
    switch (message.wParam) {
    case VK_ESCAPE:
        Close();
        return true;
    case VK_DOWN:
        MoveSelection(+1);
        return true;
    case VK_UP:
        MoveSelection(-1);
        return true;
    case VK_RETURN:
        // On a match's button, Enter presses that button, which opens the same form.
        if (!inBox) return false;
        OpenSelection();
        return true;
    }
    return false;
}

void FindBox::Update() {
    const std::wstring query = edit_.Text();
    matches_ = FindEntries(query, searchable_);
    std::vector<std::wstring> lines;
    for (const CatalogueEntry* match : matches_) lines.push_back(MatchLabel(*match));
    const bool asked = std::any_of(query.begin(), query.end(), IsLetterOrDigit);
    if (asked && lines.empty()) lines.push_back(kNothingFound);
    list_.SetItems(lines);
    if (!matches_.empty()) list_.Select(0);
    revealed_ = false;
    FitListToLines();
    if (asked)
        SetWindowPos(list_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    else
        ShowWindow(list_.Handle(), SW_HIDE);
}

void FindBox::MoveSelection(int step) {
    if (matches_.empty()) return;
    const int last = static_cast<int>(matches_.size()) - 1;
    const int selected = std::max(list_.Selected(), 0);
    // Up from the first match goes back to the edit line; Down from the edit line shows the
    // match that Enter would open, the first one after typing.
    if (step < 0 && selected == 0) {
        revealed_ = false;
        SetFocus(edit_.Handle());
        return;
    }
    const int next = step > 0 && !revealed_ ? selected : std::clamp(selected + step, 0, last);
    revealed_ = true;
    list_.Select(next);
    const HWND button = reveal_(*matches_[static_cast<size_t>(next)]);
    if (!button) {
        SetFocus(edit_.Handle());
        return;
    }
    PlaceAwayFrom(button);
    // The focus rectangle shows which button it is, as after Tab.
    SendMessageW(form_.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(button);
}

void FindBox::OpenSelection() {
    const int selected = list_.Selected();
    if (selected < 0 || selected >= static_cast<int>(matches_.size())) return;
    const CatalogueEntry& entry = *matches_[static_cast<size_t>(selected)];
    Close();
    openEntry_(entry);
}

void FindBox::PlaceAwayFrom(HWND button) {
    bool onLeft = onLeft_;
    if (button) {
        const RECT target = ScreenRect(button);
        // Where the form's client area lies on the screen, read off the edit line.
        const RECT editOnScreen = ScreenRect(edit_.Handle());
        const RECT editInForm = ui::ScaleToDpi(EditBounds(onLeft_), form_.Dpi());
        const LONG dx = editOnScreen.left - editInForm.left, dy = editOnScreen.top - editInForm.top;
        const auto areaAt = [&](bool left) {
            // The box at its tallest: the edit line and a full list.
            const ui::Bounds tallest{left ? kLeftLeft : kRightLeft, kBoxTop, kBoxWidth, kEditHeight * (kMostLines + 1)};
            RECT box = ui::ScaleToDpi(tallest, form_.Dpi());
            OffsetBy(box, dx, dy);
            return SharedArea(box, target);
        };
        if (areaAt(onLeft) > areaAt(!onLeft)) onLeft = !onLeft;
    }
    if (onLeft == onLeft_ && button) return;
    onLeft_ = onLeft;
    edit_.MoveTo(EditBounds(onLeft_));
    FitListToLines();
}

void FindBox::FitListToLines() {
    const int lines = std::clamp(list_.Count(), 1, kMostLines);
    // Line height at this density, back at 96 dpi, and the list's frame.
    const auto lineHeight = static_cast<int>(SendMessageW(list_.Handle(), LB_GETITEMHEIGHT, 0, 0));
    const int dpi = static_cast<int>(form_.Dpi());
    const int designLine = (lineHeight * 96 + dpi - 1) / dpi;
    list_.MoveTo(ListBounds(onLeft_, lines * designLine + 4));
}

}  // namespace korventa
