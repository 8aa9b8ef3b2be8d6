#include "delivery/Housekeeping.h"

#include "base/WorkingFolder.h"
#include "catalogue/Catalogue.h"
#include "delivery/TemporaryFiles.h"

namespace korventa {

void SweepLeftoverTemporaries() noexcept {
    try {
        // One listing instead of opening each of the buttons' ten names: with nothing left
        // over, as in most runs, that is all the sweep costs.
        const std::vector<std::wstring> present = TemporaryNamesIn(kWorkingFolder);
        if (present.empty()) return;
        for (const CatalogueEntry& entry : CatalogueEntries()) {
            if (!entry.resourceName) continue;
            const std::wstring target = TargetPath(entry);
            if (HasTemporaryName(target, present)) RemoveLeftoverTemporaryOf(target, entry.resourceName);
        }
    } catch (...) {
        // Out of memory for the names: the next start-up or the button's next click tidies up.
    }
}

}  // namespace korventa
