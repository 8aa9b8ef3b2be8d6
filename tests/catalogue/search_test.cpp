// Finding a form from a few typed letters or digits, over the real catalogue: what comes
// first for the numbers and words an accountant types, and what is never found.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/Search.h"
#include "tests/support/Text.h"

namespace korventa {
namespace {

using test::Utf8;

// Captions in UTF-8, so that a failure shows them as the user reads them.
std::vector<std::string> Captions(const std::vector<const CatalogueEntry*>& entries) {
    std::vector<std::string> captions;
    for (const CatalogueEntry* entry : entries) captions.push_back(Utf8(entry->caption));
    return captions;
}

std::vector<std::string> Found(const wchar_t* query) { return Captions(FindEntries(query, SearchableEntries())); }

std::vector<std::string> FirstOf(std::vector<std::string> captions, size_t count) {
    if (captions.size() > count) captions.resize(count);
    return captions;
}

struct Query {
    const wchar_t* typed;
    std::vector<std::string> first;  // the first matches, in this order
};

void PrintTo(const Query& query, std::ostream* out) { *out << '"' << Utf8(query.typed) << '"'; }

class FirstMatches : public testing::TestWithParam<Query> {};

TEST_P(FirstMatches, ComeInOrder) {
    const Query& query = GetParam();
    SCOPED_TRACE("query \"" + Utf8(query.typed) + "\"");
    EXPECT_EQ(query.first, FirstOf(Found(query.typed), query.first.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Search, FirstMatches,
    testing::Values(
        // The caption's number before captions that begin with it, before subjects and lines.
        Query{L"2.5", {"НР № 2.5"}}, Query{L"2.1", {"НР № 2.1", "НР № 2.10", "НР № 2.11", "НР № 2.12"}},
        Query{L"1.10", {"НР 1.10", "НР 1.10.01", "НР 1.10.02"}},
        // "НР 200.02" and "НР 200.04" serve form 200.00 and stand before it on their page.
        Query{L"200.00", {"НР 200.00, 200.01, 200.03", "НР 200.02", "НР 200.04"}},
        // Captions before subjects: "НР 200.00…" is a summary by its subject and stands before
        // "НР 1.10.14 Свод" in the catalogue.
        Query{L"свод", {"НР 1.14 Свод", "НР 1.39 Свод", "НР 1.10.14 Свод"}},
        // A number segment inside a longer number.
        Query{L"14.19", {"НР 1.10.14.19"}},
        // The line a register serves, and a form number.
        Query{L"100.00.008", {"НР 1.08"}}, Query{L"870", {"НР 870.00"}},
        // Words of the subject, any case, any spelling of "ё", two words together.
        Query{L"импорт", {"НР № 2.5", "НР № 2.6"}}, Query{L"ИМПОРТ ЕАЭС", {"НР № 2.5"}},
        Query{L"ндс зачет", {"НР № 2.4", "НР № 2.9", "НР № 2.11"}},
        // The second edition of the policy text, which has no button.
        Query{L"2022", {"Основной текст Корвента (редакция 2022 года)"}},
        Query{L"редакция", {"Основной текст Корвента (редакция 2022 года)"}},
        Query{L"основной", {"Основной текст Корвента", "Основной текст Корвента (редакция 2022 года)"}},
        // Signs around a word are not part of it.
        Query{L"№2.7,", {"НР № 2.7"}}));

TEST(Search, YoReadsAsYe) {
    const std::vector<std::string> withE = Found(L"учет");
    ASSERT_FALSE(withE.empty());
    EXPECT_EQ(withE, Found(L"учёт"));
    EXPECT_EQ(withE, Found(L"УЧЁТ"));
}

TEST(Search, EveryWordMustBeginAWord) {
    // "порт" is inside "импорт" but begins no word; "0.008" is inside "100.00.008" but begins no
    // segment of it; the second word rules out what the first alone finds.
    EXPECT_TRUE(Found(L"порт").empty());
    EXPECT_TRUE(Found(L"0.008").empty());
    EXPECT_TRUE(Found(L"импорт 870").empty());
    EXPECT_TRUE(Found(L"такого бланка нет").empty());
}

TEST(Search, ASignOrBlankQueryFindsNothing) {
    for (const wchar_t* query : {L"", L"   ", L"№", L". , -"}) EXPECT_TRUE(Found(query).empty()) << "\"" << query << "\"";
}

TEST(Search, EveryFormOnceAndEveryButtonFindable) {
    // Each button's form is found from its caption, and no entry is listed twice.
    for (const CatalogueEntry& entry : CatalogueEntries()) {
        const auto found = FindEntries(entry.caption, SearchableEntries());
        EXPECT_NE(std::find(found.begin(), found.end(), &entry), found.end()) << entry.controlName;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(std::count(found.begin(), found.end(), found[i]), 1) << entry.controlName;
    }
}

TEST(Search, ListsCaptionWithSubjectOrLine) {
    const auto label = [](const wchar_t* caption) {
        for (const CatalogueEntry* entry : SearchableEntries())
            if (std::wstring(entry->caption) == caption) return MatchLabel(*entry);
        return std::wstring(L"(no such entry)");
    };
    EXPECT_EQ(L"НР № 2.5 — импорт товаров из государств — членов ЕАЭС", label(L"НР № 2.5"));
    // No subject known: the line; a caption's trailing blank is not shown.
    EXPECT_EQ(L"НР 1.07 — строка 100.00.007", label(L"НР 1.07"));
    EXPECT_EQ(0u, label(L"НР 1.02.2 ").find(L"НР 1.02.2 — "));
}

TEST(Search, DocumentWithoutButtonIsFoundOnly) {
    ASSERT_EQ(1u, FindOnlyEntries().size());
    const CatalogueEntry& policy2022 = FindOnlyEntries()[0];
    EXPECT_STREQ(L"DOC79", policy2022.resourceName);
    EXPECT_STREQ(L"Основной текст Корвента 2022.doc", policy2022.targetFileName);
    for (const CatalogueEntry& entry : CatalogueEntries()) EXPECT_STRNE(L"DOC79", entry.resourceName);
}

}  // namespace
}  // namespace korventa
