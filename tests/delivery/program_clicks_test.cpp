// The real program where a click is at its most fragile: started again after a click that
// was killed in the middle of its write, and run twice with the same button clicked in both
// at once. A real application registered for .xls and .doc logs what the shell was asked.
// Every case checks that the target never holds half a file, that no temporary file is
// left, that every edit the user saved is still there exactly once, and the messages.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/Catalogue.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/WorkingFolder.h"
#include "tests/delivery/InterruptedClick.h"

namespace korventa {
namespace {

using namespace test;

// The button every case clicks, and the file and template behind it.
constexpr wchar_t kCaption[] = L"НР 1.01";
constexpr wchar_t kFileName[] = L"НР 1.01.xls";

const CatalogueEntry& ClickedEntry() {
    const auto entries = CatalogueEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                     [](const CatalogueEntry& e) { return std::wstring(e.caption) == kCaption; });
    return *found;
}

// "НР 1.01 (2025-03-14 09-26-53).xls", then " (2)", " (3)" ...: where the n-th edit saved at
// kSavedAt is kept.
std::wstring KeptFileName(int n) {
    const std::wstring stem = L"НР 1.01 (" + std::wstring(kSavedAtStamp) + L")";
    return stem + (n == 1 ? L"" : L" (" + std::to_wstring(n) + L")") + L".xls";
}

class ProgramClicks : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RemoveTree(kWorkingFolder));
        ASSERT_TRUE(CreateDirectoryW(kWorkingFolder, nullptr));
        ASSERT_TRUE(association_.Registered());
    }
    void TearDown() override { EXPECT_TRUE(RemoveTree(kWorkingFolder)); }

    // Clicks the button as the user's mouse would. True once the click has been handled
    // without a message; false when it is still held up after a few seconds, as an error box does.
    static bool Click(HWND button) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 3000, &result) != 0;
    }

    const std::wstring path_ = TargetPath(ClickedEntry());
    const std::wstring resource_ = ClickedEntry().resourceName;
    ShellLog shell_;  // before any program starts: they inherit the log's name
    ScopedAssociation association_{HostPath(KORVENTA_SHELL_RECORDER)};
};

struct Interruption {
    const char* name;
    Before before;
    const wchar_t* part;  // of the template written before the kill
};
void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

class InterruptedClick : public ProgramClicks, public testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedClick, LeavesNoHalfFileAndTheProgramStartedAgainTidiesUpAndKeepsTheEdit) {
    const Before before = GetParam().before;
    const Bytes edited = TextBytes("figures the accountant entered before the crash");
    if (before == Before::UserEdit) {
        ASSERT_TRUE(SaveUserEdit(path_, edited));
    }
    if (before == Before::TemplateCopy) {
        ASSERT_TRUE(WriteWholeFile(path_, TemplateBytes(resource_)));
    }

    ASSERT_EQ(std::optional<DWORD>(kKilledInWrite), RunInterruptedClick(resource_, path_, GetParam().part));

    std::vector<std::wstring> expected;
    if (before == Before::Nothing) {
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path_.c_str())) << "the killed click left a file at the target";
    } else {
        expected.push_back(kFileName);
        EXPECT_EQ(before == Before::UserEdit ? edited : TemplateBytes(resource_), ReadWholeFile(path_).value_or(Bytes{}));
    }
    if (before == Before::UserEdit) {
        EXPECT_EQ(LocalToFileTime(kSavedAt), LastWriteTime(path_)) << "the user's file was touched";
    }
    EXPECT_EQ(expected.size() + (before == Before::TemplateCopy ? 0 : 1), FolderListing().size())
        << "the killed click should have left its temporary file and nothing else";

    ProgramRun program(SW_SHOWNORMAL);
    ASSERT_TRUE(program.Started());
    const HWND window = program.WaitForMainWindow();
    ASSERT_NE(nullptr, window);
    // The housekeeping follows the first paint.
    WaitUntil([&] { return FolderListing() == Sorted(expected); });
    EXPECT_EQ(Sorted(expected), FolderListing()) << "start-up did not remove the killed click's temporary file";

    const HWND button = FindButton(window, kCaption);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(Click(button)) << "the click was held up";
    EXPECT_EQ(nullptr, FindErrorBox(program.Id()));

    EXPECT_EQ(TemplateBytes(resource_), ReadWholeFile(path_).value_or(Bytes{}));
    if (before == Before::UserEdit) {
        EXPECT_EQ(edited, ReadWholeFile(InWorkingFolder(KeptFileName(1))).value_or(Bytes{}));
        EXPECT_EQ(LocalToFileTime(kSavedAt), LastWriteTime(InWorkingFolder(KeptFileName(1))));
        EXPECT_EQ(Sorted({kFileName, KeptFileName(1)}), FolderListing());
    } else {
        EXPECT_EQ(std::vector<std::wstring>{kFileName}, FolderListing()) << "only a user's edit is kept";
    }
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path_)}, shell_.Requests(1));
    EXPECT_EQ(std::optional<DWORD>(0), program.ExitCodeAfterClose(window));
}

INSTANTIATE_TEST_SUITE_P(
    KilledInTheWrite, InterruptedClick,
    testing::Values(Interruption{"BeforeAnyByteIntoEmptyFolder", Before::Nothing, L"none"},
                    Interruption{"HalfWayIntoEmptyFolder", Before::Nothing, L"half"},
                    Interruption{"AfterTheLastByteIntoEmptyFolder", Before::Nothing, L"all"},
                    Interruption{"BeforeAnyByteOverUserFile", Before::UserEdit, L"none"},
                    Interruption{"HalfWayOverUserFile", Before::UserEdit, L"half"},
                    Interruption{"AfterTheLastByteOverUserFile", Before::UserEdit, L"all"},
                    Interruption{"HalfWayOverTemplateCopy", Before::TemplateCopy, L"half"}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// Clicks that ran while the first temporary name was held left theirs under later names:
// start-up removes them all, whatever names are free before them, and nothing else.
TEST_F(ProgramClicks, StartUpRemovesLeftoversUnderEveryTemporaryName) {
    const std::wstring leftovers[] = {L"~Korventa-НР 1.01.xls (2).tmp", L"~Korventa-НР 1.01.xls (10).tmp",
                                      L"~Korventa-НР 1.02.1.xls (4).tmp"};
    const std::wstring bystander = L"~Korventa-НР 1.01.xls (11).tmp";  // past the last name: never the program's
    // What a click killed 2 KB into its write leaves.
    const auto startOf = [](const std::wstring& resource) {
        const Bytes whole = TemplateBytes(resource);
        return Bytes(whole.begin(), whole.begin() + 2048);
    };
    for (const std::wstring& name : leftovers)
        ASSERT_TRUE(WriteWholeFile(InWorkingFolder(name), startOf(name.find(L"1.01") != std::wstring::npos ? resource_ : L"DOC2")));
    ASSERT_TRUE(WriteWholeFile(InWorkingFolder(bystander), startOf(resource_)));

    ProgramRun program(SW_SHOWNORMAL);
    ASSERT_TRUE(program.Started());
    const HWND window = program.WaitForMainWindow();
    ASSERT_NE(nullptr, window);
    WaitUntil([&] { return FolderListing() == std::vector<std::wstring>{bystander}; });
    EXPECT_EQ(std::vector<std::wstring>{bystander}, FolderListing());
    EXPECT_EQ(std::optional<DWORD>(0), program.ExitCodeAfterClose(window));
}

// How one instance came out of a round: its click went through, or the box it showed.
struct Outcome {
    bool clicked = false;
    std::optional<std::wstring> box;
};

class TwoInstances : public ProgramClicks {
protected:
    struct Instance {
        ProgramRun run{SW_SHOWNORMAL};
        HWND window = nullptr;
        HWND button = nullptr;
    };

    // Started once the folder is set up, since each run works in it at start-up.
    void StartBoth() {
        for (auto& instance : instances_) {
            instance.emplace();
            ASSERT_TRUE(instance->run.Started());
            instance->window = instance->run.WaitForMainWindow();
            ASSERT_NE(nullptr, instance->window);
            instance->button = FindButton(instance->window, kCaption);
            ASSERT_NE(nullptr, instance->button);
        }
    }

    // Both buttons clicked at the same moment from two threads; then any error box is read
    // and dismissed.
    std::vector<Outcome> ClickBothAtOnce() {
        const KernelHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::vector<Outcome> outcomes(std::size(instances_));
        std::vector<std::thread> clickers;
        for (std::size_t i = 0; i < std::size(instances_); ++i)
            clickers.emplace_back([&, i] {
                WaitForSingleObject(go.Get(), INFINITE);
                outcomes[i].clicked = Click(instances_[i]->button);
            });
        SetEvent(go.Get());
        for (auto& clicker : clickers) clicker.join();
        for (std::size_t i = 0; i < std::size(instances_); ++i) {
            if (outcomes[i].clicked) continue;
            HWND box = nullptr;
            if (!WaitUntil([&] { return (box = FindErrorBox(instances_[i]->run.Id())) != nullptr; })) continue;
            outcomes[i].box = ReadErrorBox(box).text;
            EXPECT_TRUE(DismissErrorBox(box));
            EXPECT_TRUE(instances_[i]->run.RespondsTo(instances_[i]->window));
        }
        return outcomes;
    }

    std::optional<Instance> instances_[2];
};

TEST_F(TwoInstances, ClickingOneButtonAtOnceKeepsEveryEditExactlyOnce) {
    constexpr int kRounds = 8;
    StartBoth();
    if (HasFatalFailure()) return;
    std::size_t clicksThrough = 0;
    // Round 0 finds no file at the target; every later round finds the user's new edit there.
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            ASSERT_TRUE(WaitUntilFree(path_));
            ASSERT_TRUE(SaveUserEdit(path_, TextBytes("edit saved before round " + std::to_string(round))));
        }

        const std::vector<Outcome> outcomes = ClickBothAtOnce();

        std::size_t through = 0;
        for (const Outcome& outcome : outcomes) {
            if (outcome.clicked) {
                ++through;
            } else {
                EXPECT_EQ(std::optional<std::wstring>(L"Cannot create file " + path_ + L"."), outcome.box);
            }
        }
        EXPECT_GE(through, 1u) << "neither instance put the template in place";
        clicksThrough += through;
        EXPECT_EQ(TemplateBytes(resource_), ReadWholeFile(path_).value_or(Bytes{}));
        std::vector<std::wstring> expected{kFileName};
        for (int edit = 1; edit <= round; ++edit) {
            expected.push_back(KeptFileName(edit));
            EXPECT_EQ(TextBytes("edit saved before round " + std::to_string(edit)),
                      ReadWholeFile(InWorkingFolder(KeptFileName(edit))).value_or(Bytes{}))
                << "edit " << edit;
        }
        ASSERT_EQ(Sorted(expected), FolderListing()) << "an edit lost or kept twice, or a temporary file left";
    }
    RecordProperty("clicks_through", static_cast<int>(clicksThrough));
    RecordProperty("clicks_refused", static_cast<int>(2 * (kRounds + 1) - clicksThrough));
    EXPECT_EQ(std::vector<std::wstring>(clicksThrough, ShellRequestFor(path_)), shell_.Requests(clicksThrough));
    for (auto& instance : instances_)
        EXPECT_EQ(std::optional<DWORD>(0), instance->run.ExitCodeAfterClose(instance->window));
}

}  // namespace
}  // namespace korventa
