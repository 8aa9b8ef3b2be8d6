/*
 * Creates the catalogue's buttons page by page, walking the whole entry table once for each page
 * and keeping only that page's entries. The result groups buttons by page and keeps table order
 * within a page. Every button gets the same font choice for its page, a tooltip and, where the
 * entry has a resource, a click routed to the single onClick handler.
 */
#include "app/CataloguePlacement.h"

#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/ToolTip.h"

namespace korventa {

std::vector<ui::Button*> PlaceCatalogue(ui::Form& form, ui::ToolTip& tooltip,
                                        std::span<ui::TabSheet* const, kPageCount> pages,
                                        const CatalogueClick& onClick) {
    std::vector<ui::Button*> buttons;
    const auto entries = CatalogueEntries();
    buttons.reserve(entries.size());
    for (int pageIndex = 0; pageIndex < kPageCount; ++pageIndex) {
        ui::TabSheet& page = *pages[static_cast<size_t>(pageIndex)];
        // A page that carries the page control's bold font does not pass it on: no button
        // shows bold.
        const ui::FontChoice font = page.EffectiveFontStyle() == ui::FontStyle::Regular
                                        ? ui::FontChoice::Parent()
                                        : ui::FontChoice::Own(ui::FontStyle::Regular);
        for (const CatalogueEntry& entry : entries) {
            // An entry whose page falls outside 0 to kPageCount-1 matches no pass and gets no
            // button.
            if (static_cast<int>(entry.page) != pageIndex) continue;
            ui::Button& button = form.Add<ui::Button>(page, entry.caption, entry.bounds, font);
            // Entries without a resourceName still get a button and a tooltip, but clicking it
            // does nothing.
            if (entry.resourceName) button.SetOnClick([&entry, onClick] { onClick(entry); });
            tooltip.Add(button, entry.tooltip);
            buttons.push_back(&button);
        }
    }
    return buttons;
}

}  // namespace korventa
