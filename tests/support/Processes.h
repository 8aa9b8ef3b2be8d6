#pragma once
// Other processes at work on the working folder's files, as the tests start them: a program
// holding a file open, a scanner opening every new one; and waiting until a file is free.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "base/UniqueHandle.h"
#include "base/WorkingFolder.h"
#include "tests/support/Files.h"

namespace korventa::test {

// Whether another program has the file open so that it cannot be opened with no sharing;
// polled for a while, until it is (or is not).
inline bool HeldByAnother(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}
inline bool WaitUntilHeldByAnother(const std::wstring& path, bool held = true) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(15);
    while (HeldByAnother(path) != held) {
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}
inline bool WaitUntilFree(const std::wstring& path) { return WaitUntilHeldByAnother(path, false); }

// Deletes the file as soon as no other program (a scanner, say) keeps it; true once it is gone.
inline bool DeleteWhenFree(const std::wstring& path) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(15);
    while (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// A helper program started with two event names after its own arguments: it signals the
// first once it is doing its job and stops when the second is signalled. Stopped (bounded,
// then ended) when this object goes.
class HelperProcess {
public:
    HelperProcess(const wchar_t* program, const std::wstring& arguments) {
        const std::wstring suffix = UniqueSuffix();
        const std::wstring readyName = L"Korventa.Helper.Ready." + suffix;
        const std::wstring stopName = L"Korventa.Helper.Stop." + suffix;
        ready_.Reset(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
        std::wstring commandLine =
            L"\"" + HostPath(program) + L"\" " + arguments + L" " + readyName + L" " + stopName;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!ready_ || !stop_ ||
            !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            return;
        const KernelHandle thread(process.hThread);
        process_.Reset(process.hProcess);
        const HANDLE waitFor[] = {ready_.Get(), process_.Get()};
        ready = WaitForMultipleObjects(2, waitFor, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~HelperProcess() { Stop(); }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Asks the helper to stop and waits for it; its exit code, or nothing when it had to be ended.
    std::optional<DWORD> Stop() {
        if (!process_) return std::nullopt;
        SetEvent(stop_.Get());
        std::optional<DWORD> exitCode;
        if (WaitForSingleObject(process_.Get(), 10000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (GetExitCodeProcess(process_.Get(), &code)) exitCode = code;
        } else {
            TerminateProcess(process_.Get(), 1);
            WaitForSingleObject(process_.Get(), 10000);
        }
        process_.Reset();
        return exitCode;
    }

    bool ready = false;  // it signalled before it ended or the time ran out

private:
    KernelHandle ready_;
    KernelHandle stop_;
    KernelHandle process_;
};

// Another process with the file open for reading and writing and no sharing, as the
// spreadsheet program holds a workbook it has open. Let go when this object goes.
class FileHolder {
public:
    explicit FileHolder(const std::wstring& path) : helper_(KORVENTA_FILE_HOLDER, L"\"" + path + L"\"") {}

    bool Holding() const { return helper_.ready; }

private:
    HelperProcess helper_;
};

// An indexer or antivirus in the working folder: from the moment it is ready, every file
// that appears there is opened by another process, sharing reading only, as soon as that
// can be done, and held for a few hundred milliseconds.
class Scanner {
public:
    Scanner() : helper_(KORVENTA_SCANNER, L"\"" + std::wstring(kWorkingFolder) + L"\"") {}

    bool Watching() const { return helper_.ready; }
    // Stops it, every file let go; how many files it opened, or nothing when it failed.
    std::optional<DWORD> FilesOpened() { return helper_.Stop(); }

private:
    HelperProcess helper_;
};

}  // namespace korventa::test
