#pragma once
// The find box of the main window: an edit line and the list of the forms it finds, shown
// over the pages when asked for (Ctrl+F, F3, or a letter or digit typed on the tab strip or
// a button) and gone again on Escape, on a click elsewhere and after an open. It is made
// the first time it is asked for, so a start-up without it costs nothing.

#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ListBox.h"

namespace korventa {

inline constexpr wchar_t kFindCue[] = L"Номер или слово, например 2.7 или импорт";
inline constexpr wchar_t kNothingFound[] = L"Ничего не найдено";
// The tab strip's tooltip: how to open the box.
inline constexpr wchar_t kFindHint[] = L"Ctrl+F — найти бланк";

class FindBox {
public:
    // Brings the entry's page to the front and returns its button, or null for a document
    // without a button.
    using Reveal = std::function<HWND(const CatalogueEntry&)>;
    // Opens the entry as its button would.
    using OpenEntry = std::function<void(const CatalogueEntry&)>;

    FindBox(ui::Form& form, Reveal reveal, OpenEntry open);
    FindBox(const FindBox&) = delete;
    FindBox& operator=(const FindBox&) = delete;

    bool IsOpen() const noexcept { return open_; }
    // Shows the box with the focus in its edit line and what was typed added to the query.
    void Open(std::wstring_view typed);
    // Hides the box; the focus goes back to where it was when the box opened.
    void Close();

    // Input for the form while the box is open; true when the box has used it up.
    bool PreviewInput(const MSG& message);

private:
    bool Owns(HWND window) const;
    void Update();
    void MoveSelection(int step);
    void OpenSelection();
    void PlaceAwayFrom(HWND button);
    void FitListToLines();

    ui::Form& form_;
    Reveal reveal_;
    OpenEntry openEntry_;
    ui::Edit& edit_;
    ui::ListBox& list_;
    const std::vector<const CatalogueEntry*> searchable_;
    std::vector<const CatalogueEntry*> matches_;
    HWND returnFocus_ = nullptr;
    // Whether the selected match's page and button have been shown since the list changed.
    bool revealed_ = false;
    bool onLeft_ = false;
    bool open_ = false;
};

}  // namespace korventa
