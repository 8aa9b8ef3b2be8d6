#pragma once
// The real Korventa.exe as a child process: started with a show request, its main window
// found by its class, closed and waited for.

#include <windows.h>

#include <optional>
#include <string>

#include "app/MainFormLayout.h"
#include "tests/support/Files.h"
#include "tests/support/Windows.h"

namespace korventa::test {

// A run of the program; ended (and waited for, bounded) when the object goes.
class ProgramRun {
public:
    explicit ProgramRun(std::optional<WORD> showCommand = std::nullopt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (showCommand) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = *showCommand;
        }
        std::wstring commandLine = L"\"" + HostPath(KORVENTA_EXE) + L"\"";
        PROCESS_INFORMATION created{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &created))
            return;
        const KernelHandle thread(created.hThread);
        process_.Reset(created.hProcess);
        id_ = created.dwProcessId;
    }
    ~ProgramRun() {
        if (!process_) return;
        if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            if (HWND window = MainWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process_.Get(), 10000) == WAIT_TIMEOUT) TerminateProcess(process_.Get(), 1);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return static_cast<bool>(process_); }
    DWORD Id() const { return id_; }

    // The main window, shown or not yet, or null.
    HWND MainWindow() const { return FindProcessWindow(id_, kMainWindowClassName, Visibility::Any); }
    // The main window once it is shown (visible, or minimised), or null after the time-out.
    HWND WaitForMainWindow() const {
        HWND window = nullptr;
        WaitUntil([&] { return (window = MainWindow()) != nullptr && IsWindowVisible(window); }, 30s);
        return window;
    }
    // The program waits for input with nothing left in its queue: what it posted itself
    // after its first paint has been handled.
    bool WaitUntilIdle() const { return WaitForInputIdle(process_.Get(), 30000) == 0; }
    // The event loop has taken every event before this one.
    bool RespondsTo(HWND window) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) != 0;
    }
    std::optional<DWORD> ExitCodeAfterClose(HWND window) const {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.Get(), 20000) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.Get(), &code);
        return code;
    }

private:
    KernelHandle process_;
    DWORD id_ = 0;
};

}  // namespace korventa::test
