// The names the action gives files, as pure functions of the target path: where a changed
// file is kept, and the temporary names a click writes under. No disk is touched.

#include <gtest/gtest.h>

#include <string>

#include "delivery/OpenDocumentSteps.h"
#include "delivery/PathParts.h"
#include "delivery/TemporaryFiles.h"

namespace korventa {
namespace {

struct SplitCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* stem;
    const wchar_t* extension;
};

TEST(PathParts, CutsFolderStemAndExtension) {
    const SplitCase cases[] = {
        {L"c:\\Korventa\\НР 1.01.xls", L"c:\\Korventa\\", L"НР 1.01", L".xls"},
        // Dots inside the name belong to the stem; only the last one starts the extension.
        {L"c:\\Korventa\\НР 1.23. упр.xls", L"c:\\Korventa\\", L"НР 1.23. упр", L".xls"},
        {L"c:\\Korventa\\НР 1.10.09, 100.10.014.16.xls", L"c:\\Korventa\\", L"НР 1.10.09, 100.10.014.16", L".xls"},
        {L"c:\\Korventa\\Приказ", L"c:\\Korventa\\", L"Приказ", L""},
        // A dot in the folder is not the name's.
        {L"c:\\old.files\\Приказ", L"c:\\old.files\\", L"Приказ", L""},
        {L".profile", L"", L".profile", L""},
        {L"Приказ.doc", L"", L"Приказ", L".doc"},
        {L"c:/Korventa/НР 1.01.xls", L"c:/Korventa/", L"НР 1.01", L".xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "path '" << std::wstring(c.path) << "'");
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.stem, c.stem);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(parts.folder + parts.Name(), c.path);
    }
}

struct NameCase {
    const wchar_t* target;
    int n;
    const wchar_t* expected;
};

TEST(FileNames, AChangedFileIsKeptUnderItsLastWriteTimeBeforeTheExtension) {
    const std::wstring stamp = L"2026-12-11 14-05-33";
    const NameCase cases[] = {
        {L"c:\\Korventa\\НР 1.01.xls", 1, L"c:\\Korventa\\НР 1.01 (2026-12-11 14-05-33).xls"},
        {L"c:\\Korventa\\НР 1.01.xls", 2, L"c:\\Korventa\\НР 1.01 (2026-12-11 14-05-33) (2).xls"},
        {L"c:\\Korventa\\НР 1.23. упр.xls", 3, L"c:\\Korventa\\НР 1.23. упр (2026-12-11 14-05-33) (3).xls"},
        {L"c:\\Korventa\\Приказ.doc", 1, L"c:\\Korventa\\Приказ (2026-12-11 14-05-33).doc"},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::KeptPathOf(c.target, stamp, c.n), c.expected);
}

TEST(FileNames, TemporaryNamesStandBesideTheTargetWithTheProgramsMark) {
    const NameCase cases[] = {
        {L"c:\\Korventa\\НР 1.01.xls", 1, L"c:\\Korventa\\~Korventa-НР 1.01.xls.tmp"},
        {L"c:\\Korventa\\НР 1.01.xls", 2, L"c:\\Korventa\\~Korventa-НР 1.01.xls (2).tmp"},
        {L"c:\\Korventa\\Приказ.doc", 10, L"c:\\Korventa\\~Korventa-Приказ.doc (10).tmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(TemporaryPathOf(c.target, c.n), c.expected);
}

}  // namespace
}  // namespace korventa
