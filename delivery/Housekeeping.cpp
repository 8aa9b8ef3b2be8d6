#include "delivery/Housekeeping.h"

#include "catalogue/Catalogue.h"
#include "delivery/TemporaryFiles.h"

namespace korventa {

void SweepLeftoverTemporaries() noexcept {
    for (const CatalogueEntry& entry : CatalogueEntries())
        if (entry.resourceName) RemoveLeftoverTemporaryOf(TargetPath(entry), entry.resourceName);
}

}  // namespace korventa
