#include "catalogue/Catalogue.h"

#include <initializer_list>

#include "base/WorkingFolder.h"

namespace korventa {
namespace {

// The rows of catalogue/catalogue.tsv, made into initializers when the build is configured
// (cmake/Catalogue.cmake).
constexpr CatalogueEntry kEntries[] = {
#include "catalogue/CatalogueTable.inc"
};

// An initializer list, since there may be none.
constexpr std::initializer_list<CatalogueEntry> kFindOnlyEntries = {
#include "catalogue/FindOnlyTable.inc"
};

}  // namespace

std::span<const CatalogueEntry> CatalogueEntries() { return kEntries; }

std::span<const CatalogueEntry> FindOnlyEntries() { return {kFindOnlyEntries.begin(), kFindOnlyEntries.size()}; }

std::wstring TargetPath(const CatalogueEntry& entry) {
    return std::wstring(kWorkingFolder) + L'\\' + entry.targetFileName;
}

}  // namespace korventa
