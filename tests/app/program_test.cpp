// The real Korventa.exe started as a child process: start-up whatever the state of the
// working folder, the start-up show request, and the exit code.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "app/MainFormLayout.h"
#include "catalogue/Catalogue.h"
#include "delivery/EnsureWorkingFolder.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramRun.h"

namespace korventa {
namespace {

using namespace test;

// Moves whatever stands at the working folder aside for the test and puts it back after.
class WorkingFolderAside {
public:
    // Whatever stands at the working folder's path, folder or file, is moved away first. saved_
    // becomes true only when that move succeeds, so the destructor moves back only what was
    // actually moved.
    WorkingFolderAside() {
        if (GetFileAttributesW(kWorkingFolder) != INVALID_FILE_ATTRIBUTES)
            saved_ = MoveFileW(kWorkingFolder, kSavedPath) != FALSE;
    }
    // Clear runs before the move back because MoveFileW will not replace an existing file or
    // folder. The folder the program made, or the file the test made, has to go first.
    ~WorkingFolderAside() {
        Clear();
        if (saved_) MoveFileW(kSavedPath, kWorkingFolder);
    }
    // Both calls are tried because the path may hold either a folder or a file. The call that does
    // not match the kind fails and changes nothing.
    static void Clear() {
        RemoveDirectoryW(kWorkingFolder);  // only ever empty here: the program writes nothing at start
        DeleteFileW(kWorkingFolder);
    }

private:
    static constexpr wchar_t kSavedPath[] = L"c:\\Korventa.program-test-saved";
    bool saved_ = false;
};

// This is read again on each call so that every check sees the path as it is now. It gives
// INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD Attributes() { return GetFileAttributesW(kWorkingFolder); }

enum class FolderState { Present, Absent, FileInItsPlace };

class StartUp : public ::testing::TestWithParam<FolderState> {};

TEST_P(StartUp, OpensTheWindowWithoutAMessageAndEndsWithCodeZero) {
    // Declared before run, so it is destroyed after run. The saved folder or file is put back only
    // once the run object is gone.
    WorkingFolderAside aside;
    switch (GetParam()) {
    case FolderState::Present:
        ASSERT_TRUE(CreateDirectoryW(kWorkingFolder, nullptr));
        break;
    case FolderState::Absent:
        break;
    // CREATE_NEW cannot collide with anything, because aside has already cleared the path. The
    // file then occupies the name the program would use for its folder.
    case FolderState::FileInItsPlace: {
        HANDLE file = CreateFileW(kWorkingFolder, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        break;
    }
    }

    ProgramRun run;
    ASSERT_TRUE(run.Started()) << "Korventa.exe did not start";
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr) << "the main window did not appear";
    ASSERT_TRUE(run.RespondsTo(window));
    // A message box shown by the process at start-up would be found here by its process id.
    EXPECT_EQ(FindErrorBox(run.Id()), nullptr) << "no message at start-up";
    EXPECT_EQ(WindowText(window), L"Корвента");
    EXPECT_NE(FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr), nullptr);

    switch (GetParam()) {
    case FolderState::Present:
    case FolderState::Absent:
        // This check has to come first. INVALID_FILE_ATTRIBUTES has every bit set,
        // FILE_ATTRIBUTE_DIRECTORY included, so the next line alone would pass even with nothing
        // there. In the Absent case the folder exists only if the program created it.
        EXPECT_NE(Attributes(), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(Attributes() & FILE_ATTRIBUTE_DIRECTORY) << "the working folder exists from start-up on";
        break;
    case FolderState::FileInItsPlace:
        // If the file were gone, all bits would be set and this would fail. So it also proves that
        // the file is still there.
        EXPECT_FALSE(Attributes() & FILE_ATTRIBUTE_DIRECTORY) << "the file in the way is left alone";
        break;
    }
    // The comparison is against an optional holding 0, so an empty optional fails as well as a
    // non-zero code.
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

// The generator gives readable test names. The default branch serves FileInItsPlace.
INSTANTIATE_TEST_SUITE_P(WorkingFolder, StartUp,
                         ::testing::Values(FolderState::Present, FolderState::Absent, FolderState::FileInItsPlace),
                         [](const auto& info) {
                             switch (info.param) {
                             case FolderState::Present:
                                 return "Present";
                             case FolderState::Absent:
                                 return "Absent";
                             default:
                                 return "FileInItsPlace";
                             }
                         });


TEST(Program, ShowsItsWindowAtTheDesignedPlaceWithEveryButtonFindableByCaption) {
    ProgramRun run(SW_SHOWNORMAL);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 556);
    EXPECT_EQ(outer.top, 404);
    // One caption ends in a space. Streaming the length makes that space visible in a failure
    // message, for example 10 for "НР 1.02.2 ".
    for (const wchar_t* caption : {L"Приказ", L"НР 1.01", L"НР 1.02.2 ", L"НР № 2.10", L"НР Зем. налог", L"НР 1.10.18"})
        EXPECT_NE(FindButton(window, caption), nullptr) << std::wstring(caption).size();
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

TEST(Program, StartedMaximisedKeepsItsLayoutAtTheTopLeft) {
    ProgramRun run(SW_SHOWMAXIMIZED);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.RespondsTo(window));
    EXPECT_TRUE(IsZoomed(window));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT client{};
    GetClientRect(window, &client);
    // With two points, the RECT's corners are mapped from client to screen coordinates, so they
    // can be compared with rcWork.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT covered{};
    // The window must cover at least 90% of the work area's width and 80% of its height. For a
    // 1920-wide work area, that is 1728 pixels.
    IntersectRect(&covered, &client, &monitor.rcWork);
    EXPECT_GE(covered.right - covered.left, (monitor.rcWork.right - monitor.rcWork.left) * 9 / 10)
        << "fills the work area";
    EXPECT_GE(covered.bottom - covered.top, (monitor.rcWork.bottom - monitor.rcWork.top) * 8 / 10);
    const HWND tabs = FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr);
    ASSERT_NE(tabs, nullptr);
    RECT rect{};
    GetWindowRect(tabs, &rect);
    // This maps the other way, from screen to the window's client coordinates. The tab control's
    // place is then checked against the layout.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    // Maximising leaves the tab control at 8,8 with its size of 577 x 337, neither moved nor
    // stretched.
    EXPECT_EQ(rect.left, 8);
    EXPECT_EQ(rect.top, 8);
    EXPECT_EQ(rect.right - rect.left, 577);
    EXPECT_EQ(rect.bottom - rect.top, 337);
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

TEST(Program, StartedMinimisedWithoutActivationStaysMinimised) {
    ProgramRun run(SW_SHOWMINNOACTIVE);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.RespondsTo(window));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_NE(GetForegroundWindow(), window) << "not activated";
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

// The tooltips of the process's main window.
std::vector<HWND> ToolTipsOf(DWORD processId, HWND owner) {
    // The callback cannot capture, so the process, the owner and the results travel through LPARAM
    // in this one struct.
    struct Search {
        DWORD process;
        HWND owner;
        std::vector<HWND> found;
    } search{processId, owner, {}};
    // Tooltip windows are top-level windows, so they are found among all top-level windows by
    // process, owner and class.
    EnumWindows(
        [](HWND candidate, LPARAM lParam) CALLBACK -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD process = 0;
            GetWindowThreadProcessId(candidate, &process);
            if (process == s.process && GetWindow(candidate, GW_OWNER) == s.owner &&
                ClassName(candidate) == TOOLTIPS_CLASSW)
                s.found.push_back(candidate);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The real program, seen from outside as a user's mouse would find it: resting the pointer on
// a button brings up one tooltip owned by the main window, with tools only for the buttons the
// pointer has come to (the display's pointer may have rested on one as the window appeared).
// That no tooltip exists at the first paint main_window_test shows in-process.
TEST(Program, ShowsAButtonsTooltipWhenThePointerRestsOnIt) {
    // The pointer is parked before the window exists so that it cannot rest on a button when the
    // window opens.
    ASSERT_TRUE(SetCursorPos(0, 0));  // away from where the window opens
    ProgramRun run(SW_SHOWNORMAL);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitUntilIdle());

    HWND button = nullptr;
    // Only a visible button is taken, because the pointer can reach only the buttons of the shown
    // page.
    for (HWND child : Descendants(window))
        if (ClassName(child) == L"Button" && IsWindowVisible(child)) {
            button = child;
            break;
        }
    ASSERT_NE(button, nullptr);
    RECT place{};
    GetWindowRect(button, &place);
    // The pointer goes to the button's centre in screen coordinates. For a button spanning 100 to
    // 200 across, that is 150.
    ASSERT_TRUE(SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2));

    std::vector<HWND> tooltips;
    EXPECT_TRUE(WaitUntil([&] {
        tooltips = ToolTipsOf(run.Id(), window);
        return tooltips.size() == 1 && IsWindowVisible(tooltips[0]);
    })) << "no tooltip came up";
    // This guard keeps tooltips[0] from being read when the wait ended without exactly one
    // tooltip.
    if (tooltips.size() == 1) {
        EXPECT_LE(SendMessageW(tooltips[0], TTM_GETTOOLCOUNT, 0, 0), 2) << "tools for buttons the pointer never came to";
    }
    // The pointer is moved off the window again before the program is closed.
    SetCursorPos(0, 0);
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace korventa
