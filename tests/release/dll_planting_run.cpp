// A copy of the program started from a folder full of planted DLLs (tests/release/planted_dlls.py
// prepares the folder and reads the markers afterwards): started with that folder as its
// current folder too, one button clicked through to a real shell request, a click that fails
// into an error box, the box closed, the window closed. Every step a user takes, so that every
// DLL the program or the system loads for them has had its chance to come from the folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainFormLayout.h"
#include "base/UniqueHandle.h"
#include "catalogue/Catalogue.h"
#include "tests/support/Files.h"
#include "tests/support/Windows.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/WorkingFolder.h"

namespace korventa {
namespace {

using namespace test;

constexpr wchar_t kCaption[] = L"НР 1.01";

const CatalogueEntry& ClickedEntry() {
    const auto entries = CatalogueEntries();
    return *std::find_if(entries.begin(), entries.end(),
                         [](const CatalogueEntry& e) { return std::wstring(e.caption) == kCaption; });
}

std::wstring PlantedProgram() {
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KORVENTA_PLANTED_PROGRAM", path, MAX_PATH);
    return path;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

HWND MainWindowOf(DWORD processId) { return FindProcessWindow(processId, kMainWindowClassName); }

bool Click(HWND button) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
}

TEST(PlantedDlls, TheProgramStartsClicksReportsAFailureAndCloses) {
    const std::wstring program = PlantedProgram();
    ASSERT_FALSE(program.empty()) << "KORVENTA_PLANTED_PROGRAM names the copy among the planted DLLs";
    ASSERT_TRUE(RemoveTree(kWorkingFolder));
    const ScopedAssociation association(HostPath(KORVENTA_SHELL_RECORDER));
    ASSERT_TRUE(association.Registered());
    const ShellLog shellLog;

    // Started the way Explorer starts a download: the program's own folder is the current one.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION created{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               FolderOf(program).c_str(), &startup, &created))
        << "error " << GetLastError();
    const KernelHandle thread(created.hThread);
    const KernelHandle process(created.hProcess);

    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = MainWindowOf(created.dwProcessId)) != nullptr; }, 60s))
        << "the main window did not appear";
    const HWND button = FindButton(window, kCaption);
    ASSERT_NE(button, nullptr);

    const std::wstring target = InWorkingFolder(ClickedEntry().targetFileName);
    ASSERT_TRUE(Click(button));
    EXPECT_EQ(ReadWholeFile(target), TemplateBytes(ClickedEntry().resourceName)) << "the click wrote its template";
    EXPECT_EQ(shellLog.Requests(1), std::vector<std::wstring>{ShellRequestFor(target)})
        << "the shell was asked to open it";

    {
        // Held open by another program, as the spreadsheet holds it: the next click fails.
        const FileHolder holder(target);
        ASSERT_TRUE(holder.Holding());
        PostMessageW(button, BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (box = FindErrorBox(created.dwProcessId)) != nullptr; }, 30s))
            << "no error box";
        EXPECT_EQ(ReadErrorBox(box).text, L"Cannot create file " + target + L".");
        EXPECT_TRUE(DismissErrorBox(box));
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0) << "the program did not end";
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(RemoveTree(kWorkingFolder));
}

}  // namespace
}  // namespace korventa
