// Links under the program's temporary names in c:\Korventa, pointing at a user's files
// elsewhere (with_links.sh makes them before this program starts, and checks afterwards that
// they are still links): neither start-up nor a click removes a link or what it points to,
// even a copy of the very template, and the click still writes its file.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "delivery/OpenDocument.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/WorkingFolder.h"

namespace korventa {
namespace {

using namespace test;

constexpr wchar_t kElsewhere[] = L"c:\\korventa-elsewhere";

// What each link points to: a copy of the template of the same button, which passes for the
// start of it, and a user's notes.
struct LinkedFile {
    const wchar_t* button;  // the file of the button whose temporary name the link has
    const wchar_t* link;    // in c:\Korventa
    const wchar_t* target;  // in kElsewhere
};
constexpr LinkedFile kCopyOfTheTemplate{L"НР 1.01.xls", L"~Korventa-НР 1.01.xls.tmp", L"НР 1.01.xls"};
constexpr LinkedFile kNotes{L"НР 1.02.1.xls", L"~Korventa-НР 1.02.1.xls.tmp", L"notes.txt"};

const CatalogueEntry& EntryFor(const wchar_t* fileName) {
    const auto entries = CatalogueEntries();
    return *std::find_if(entries.begin(), entries.end(), [&](const CatalogueEntry& e) {
        return e.targetFileName && std::wstring(e.targetFileName) == fileName;
    });
}

std::wstring Elsewhere(const wchar_t* name) { return std::wstring(kElsewhere) + L"\\" + name; }

class LeftoverLinks : public testing::Test {
protected:
    // Written through their own paths, never through the links.
    void SetUp() override {
        ASSERT_TRUE(SaveUserEdit(Elsewhere(kCopyOfTheTemplate.target), copy_));
        ASSERT_TRUE(SaveUserEdit(Elsewhere(kNotes.target), notes_));
        ASSERT_TRUE(LinksStand()) << "with_links.sh makes the links before the test starts";
    }

    // The links are followed by Wine: each shows as the file it points to.
    static bool LinksStand() {
        for (const LinkedFile& each : {kCopyOfTheTemplate, kNotes})
            if (GetFileAttributesW(InWorkingFolder(each.link).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
        return true;
    }

    void ExpectEverythingUntouched() {
        EXPECT_EQ(ReadWholeFile(Elsewhere(kCopyOfTheTemplate.target)), copy_);
        EXPECT_EQ(ReadWholeFile(Elsewhere(kNotes.target)), notes_);
        EXPECT_EQ(LastWriteTime(Elsewhere(kCopyOfTheTemplate.target)), LocalToFileTime(kSavedAt));
        EXPECT_EQ(LastWriteTime(Elsewhere(kNotes.target)), LocalToFileTime(kSavedAt));
        EXPECT_TRUE(LinksStand());
    }

    const Bytes copy_ = TemplateBytes(EntryFor(kCopyOfTheTemplate.button).resourceName);
    const Bytes notes_ = TextBytes("notes of the accountant");
};

TEST_F(LeftoverLinks, StartUpLeavesThemAndWhatTheyPointTo) {
    // An empty file under a temporary name beside the links, which the sweep does remove: once
    // it has gone, the sweep has been past the links too.
    const std::wstring leftover = InWorkingFolder(L"~Korventa-НР 1.03.xls.tmp");
    ASSERT_TRUE(WriteWholeFile(leftover, {}));
    {
        ProgramRun run;
        ASSERT_TRUE(run.Started());
        const HWND window = run.WaitForMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW(leftover.c_str()) == INVALID_FILE_ATTRIBUTES; }))
            << "the start-up sweep has run";
        EXPECT_EQ(run.ExitCodeAfterClose(window), 0u);
    }
    ExpectEverythingUntouched();
}

TEST_F(LeftoverLinks, AClickLeavesThemAndWritesItsFileAllTheSame) {
    for (const LinkedFile& each : {kCopyOfTheTemplate, kNotes}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(each.target)));
        const CatalogueEntry& entry = EntryFor(each.button);
        const std::wstring target = InWorkingFolder(entry.targetFileName);
        EXPECT_NO_THROW(OpenDocument(entry.resourceName, target, nullptr));
        EXPECT_EQ(ReadWholeFile(target), TemplateBytes(entry.resourceName));
    }
    ExpectEverythingUntouched();
    std::vector<std::wstring> expected{kCopyOfTheTemplate.link, kNotes.link, kCopyOfTheTemplate.button, kNotes.button};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderListing(), expected) << "no temporary file of the click is left";
}

}  // namespace
}  // namespace korventa
