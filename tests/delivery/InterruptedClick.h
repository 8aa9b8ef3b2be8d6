#pragma once
// A click killed in the middle of its write (interrupted_click.cpp), and how a test runs one.

#include <windows.h>

#include <optional>
#include <string>

#include "tests/support/Files.h"

namespace korventa::test {

// The exit code of a click that was killed in its write.
inline constexpr UINT kKilledInWrite = 77;

#ifdef KORVENTA_INTERRUPTED_CLICK
// Runs the click in a process of its own and waits for it to be killed; its exit code,
// or nothing when it could not be started or did not end.
inline std::optional<DWORD> RunInterruptedClick(const std::wstring& resourceName, const std::wstring& targetPath,
                                                const wchar_t* part) {
    std::wstring commandLine = L"\"" + HostPath(KORVENTA_INTERRUPTED_CLICK) + L"\" " + resourceName + L" \"" +
                               targetPath + L"\" " + part;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &created))
        return std::nullopt;
    const KernelHandle thread(created.hThread);
    const KernelHandle process(created.hProcess);
    DWORD code = 0;
    if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.Get(), &code)) {
        TerminateProcess(process.Get(), 1);
        return std::nullopt;
    }
    return code;
}
#endif

}  // namespace korventa::test
