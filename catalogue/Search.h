#pragma once
// Finding a form by what the user remembers of it: a few letters or digits of its number,
// of what it is for or of the declaration line it serves.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"

namespace korventa {

// Every form the find box offers: the buttons' entries in catalogue order, then the
// documents that only the find box offers.
std::vector<const CatalogueEntry*> SearchableEntries();

// The entries the query finds, best first. Case is ignored and "ё" reads as "е"; every
// word of the query must begin a word of the entry's caption, subject or line, or a number
// segment there ("14.19" finds "1.10.14.19"). First come the entries whose caption number
// is a word of the query, then those whose caption holds every word, then the rest, each
// group in catalogue order. A query without a letter or digit finds nothing.
std::vector<const CatalogueEntry*> FindEntries(std::wstring_view query,
                                               std::span<const CatalogueEntry* const> entries);

// How a match is listed: "caption — subject", or the line it serves where the subject is
// not known.
std::wstring MatchLabel(const CatalogueEntry& entry);

}  // namespace korventa
