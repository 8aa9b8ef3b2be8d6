// Stands in for the spreadsheet program and the word processor: the delivery test registers
// it as the open command for .xls and .doc. Each start appends one line to the log file named
// by KORVENTA_SHELL_LOG, in UTF-8: the show mode it was started with, the folder it was
// started in (its current folder), and its arguments, separated by tabs. It then exits.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "base/UniqueHandle.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t logPath[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"KORVENTA_SHELL_LOG", logPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    std::wstring line = (startup.dwFlags & STARTF_USESHOWWINDOW) ? std::to_wstring(startup.wShowWindow) : L"-";
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    line += L"\t" + std::wstring(folder);

    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i) line += L"\t" + std::wstring(arguments[i]);
    LocalFree(arguments);
    line += L"\n";

    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), bytes, nullptr, nullptr);

    // Starts may overlap (a test clicks every button in turn and the shell does not wait),
    // and Wine does not make an append of one process atomic against another's: the starts
    // take turns through a mutex named after the log.
    std::wstring mutexName = L"Korventa.ShellLog." + std::wstring(logPath, length);
    for (auto& c : mutexName)
        if (c == L'\\') c = L'/';
    const korventa::KernelHandle turn(CreateMutexW(nullptr, FALSE, mutexName.c_str()));
    if (!turn || WaitForSingleObject(turn.Get(), 30000) == WAIT_TIMEOUT) return 3;
    BOOL ok = FALSE;
    DWORD written = 0;
    {
        const korventa::FileHandle log(CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = log && WriteFile(log.Get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    ReleaseMutex(turn.Get());
    return ok && written == utf8.size() ? 0 : 4;
}
