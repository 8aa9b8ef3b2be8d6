/*
 * Matches a typed query against catalogue entries. QueryWords folds the query and cuts it into
 * words, FindEntries keeps the entries whose folded caption, subject and served line begin a word
 * with every query word, then orders them in three ranks. CaptionNumber sets the first rank, and
 * MatchLabel gives the text each match is listed under.
 */
#include "catalogue/Search.h"

#include <algorithm>
#include <array>

#include "base/Text.h"

namespace korventa {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Lower case, with "ё" read as "е", so that either spelling finds the other.
std::wstring Folded(std::wstring_view text) {
    std::wstring folded = LowerCase(text);
    std::replace(folded.begin(), folded.end(), L'ё', L'е');
    return folded;
}

// Where a word or a number segment begins: after anything that is neither letter nor digit,
// so also after each dot of a number ("1.10.14.19" is found from "1", "10", "14" and "19").
bool BeginsWord(std::wstring_view text, size_t at) {
    return IsLetterOrDigit(text[at]) && (at == 0 || !IsLetterOrDigit(text[at - 1]));
}

bool HasWordBeginningWith(std::wstring_view text, std::wstring_view word) {
    // Words from QueryWords are never empty, so this bound keeps at below text.size() for
    // BeginsWord.
    for (size_t at = 0; at + word.size() <= text.size(); ++at)
        if (BeginsWord(text, at) && text.compare(at, word.size(), word) == 0) return true;
    return false;
}

bool HoldsEveryWord(std::wstring_view text, const std::vector<std::wstring>& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::wstring& word) { return HasWordBeginningWith(text, word); });
}

// The query's words, folded, each without the signs around it ("№2.5," is "2.5").
std::vector<std::wstring> QueryWords(std::wstring_view query) {
    const std::wstring folded = Folded(query);
    std::vector<std::wstring> words;
    size_t at = 0;
    while (at < folded.size()) {
        while (at < folded.size() && !IsLetterOrDigit(folded[at])) ++at;
        // Only a space or tab ends a word, so inner dots stay: "1.10.14." runs to its end, then
        // loses the last dot, giving "1.10.14".
        size_t end = at;
        while (end < folded.size() && folded[end] != L' ' && folded[end] != L'\t') ++end;
        size_t last = end;
        while (last > at && !IsLetterOrDigit(folded[last - 1])) --last;
        if (last > at) words.emplace_back(folded, at, last - at);
        at = end;
    }
    return words;
}

// The form's number as its caption shows it: "2.5" of "НР № 2.5", "1.23" of "НР 1.23. упр".
std::wstring CaptionNumber(std::wstring_view caption) {
    // With no digit, first is the end and the result is empty. "НР 1.23. упр" stops at the space
    // after "1.23.", and the loop below drops that dot.
    const auto first = std::find_if(caption.begin(), caption.end(), IsDigit);
    auto end = std::find_if(first, caption.end(), [](wchar_t c) { return !IsDigit(c) && c != L'.'; });
    while (end != first && *(end - 1) == L'.') --end;
    return std::wstring(first, end);
}

// A null subject or line reads as empty, so it joins nothing and adds no label.
std::wstring_view Text(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

}  // namespace

std::vector<const CatalogueEntry*> SearchableEntries() {
    std::vector<const CatalogueEntry*> entries;
    for (const CatalogueEntry& entry : CatalogueEntries()) entries.push_back(&entry);
    for (const CatalogueEntry& entry : FindOnlyEntries()) entries.push_back(&entry);
    return entries;
}

std::vector<const CatalogueEntry*> FindEntries(std::wstring_view query,
                                               std::span<const CatalogueEntry* const> entries) {
    const std::vector<std::wstring> words = QueryWords(query);
    // A query of signs only, such as "№ ,", has no words and finds nothing.
    if (words.empty()) return {};
    enum Rank { kNumber, kCaption, kAbout, kRanks };
    std::array<std::vector<const CatalogueEntry*>, kRanks> ranked;
    for (const CatalogueEntry* entry : entries) {
        const std::wstring caption = Folded(entry->caption);
        // The spaces keep the caption's last word from running into the subject's first.
        const std::wstring everything =
            caption + L' ' + Folded(Text(entry->subject)) + L' ' + Folded(Text(entry->serves));
        if (!HoldsEveryWord(everything, words)) continue;
        const std::wstring number = CaptionNumber(caption);
        // Only an exact word counts: "2.5" puts "НР № 2.5" first, while "2" still matches it but
        // falls to the caption rank.
        if (!number.empty() && std::find(words.begin(), words.end(), number) != words.end())
            ranked[kNumber].push_back(entry);
        else if (HoldsEveryWord(caption, words))
            ranked[kCaption].push_back(entry);
        else
            ranked[kAbout].push_back(entry);
    }
    std::vector<const CatalogueEntry*> found;
    // Ranks are appended in order, each keeping the order of entries as given.
    for (const auto& rank : ranked) found.insert(found.end(), rank.begin(), rank.end());
    return found;
}

std::wstring MatchLabel(const CatalogueEntry& entry) {
    std::wstring_view caption = entry.caption;
    while (!caption.empty() && caption.back() == L' ') caption.remove_suffix(1);
    // The subject wins; the served line stands in only when the subject is empty, and with both
    // empty the label is the caption alone.
    const std::wstring_view about = Text(entry.subject).empty() ? Text(entry.serves) : Text(entry.subject);
    std::wstring label(caption);
    if (!about.empty()) label.append(L" — ").append(about);
    return label;
}

}  // namespace korventa
