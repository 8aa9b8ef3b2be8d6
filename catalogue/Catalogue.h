#pragma once
// The documents the user can open: one entry per button of the main window, each naming
// the page it stands on, how it looks, the template it writes, the file it writes it to and
// what that document is for. The entries are the rows of catalogue/catalogue.tsv.

#include <iterator>
#include <span>
#include <string>

#include "base/Bounds.h"

namespace korventa {

// The pages of the main window, enum class Page and kPages (every page, in the order of the
// tabs), as catalogue/pages.tsv lists them; the build writes them in (cmake/Catalogue.cmake).
#include "catalogue/CataloguePages.inc"
inline constexpr int kPageCount = static_cast<int>(std::size(kPages));

struct CatalogueEntry {
    Page page;
    const wchar_t* controlName;
    const wchar_t* caption;
    Bounds bounds;  // in the page's client area
    int tabOrder;
    const wchar_t* resourceName;    // template in the store, or null for a button without one
    const wchar_t* targetFileName;  // name written into the working folder, null with resourceName
    const wchar_t* tooltip;         // what the button hands out: "caption — subject (line or form)"
    const wchar_t* subject;         // what the document is for; empty where not known
    const wchar_t* serves;          // the declaration line(s) or form a register serves, or empty
};

// Every entry, page by page in tab order: the order in which the buttons are created.
std::span<const CatalogueEntry> CatalogueEntries();

// The documents that have no button and are offered only by the find box; their page,
// control name, place and tab order mean nothing.
std::span<const CatalogueEntry> FindOnlyEntries();

// The working folder, a backslash and the entry's file name: the one path the click
// creates, names in a failure message and hands to the shell.
std::wstring TargetPath(const CatalogueEntry& entry);

}  // namespace korventa
