#pragma once
// What the delivery tests set up around the action: the working folder's files and times,
// another process holding a file open, and a scanner opening every new file.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "delivery/EnsureWorkingFolder.h"
#include "store/TemplateStore.h"
#include "tests/TestSupport.h"
#include "tests/delivery/ShellRequests.h"

namespace korventa::test {

using Bytes = std::vector<std::byte>;

inline Bytes TextBytes(std::string_view text) {
    Bytes bytes(text.size());
    std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

inline std::wstring InWorkingFolder(const std::wstring& name) { return std::wstring(kWorkingFolder) + L"\\" + name; }

inline bool WriteWholeFile(const std::wstring& path, const Bytes& bytes) {
    const FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

// Removes a file or a folder with everything in it, whatever their attributes. True when
// nothing is left at path.
inline bool RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != FALSE;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

// The names in the working folder, sorted; none when it does not exist.
inline std::vector<std::wstring> FolderListing() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::wstring(kWorkingFolder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

inline std::uint64_t AsNumber(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline std::uint64_t LocalToFileTime(const SYSTEMTIME& local) {
    SYSTEMTIME utc{};
    FILETIME time{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &time)) return 0;
    return AsNumber(time);
}

inline std::uint64_t LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return AsNumber(data.ftLastWriteTime);
}

inline bool SetLastWriteLocalTime(const std::wstring& path, const SYSTEMTIME& local) {
    const std::uint64_t number = LocalToFileTime(local);
    const FILETIME time{static_cast<DWORD>(number), static_cast<DWORD>(number >> 32)};
    const FileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && number != 0 && SetFileTime(file.Get(), nullptr, nullptr, &time);
}


// When the user last saved a file, in local time: a Friday in the past, so that a rewrite is
// later; and how that time reads in the name of a kept copy.
inline constexpr SYSTEMTIME kSavedAt = {2025, 3, 5, 14, 9, 26, 53, 0};
inline constexpr wchar_t kSavedAtStamp[] = L"2025-03-14 09-26-53";

// A file the user saved over the template, last written at kSavedAt.
inline bool SaveUserEdit(const std::wstring& path, const Bytes& bytes) {
    return WriteWholeFile(path, bytes) && SetLastWriteLocalTime(path, kSavedAt);
}

// What stands at the target before a click.
enum class Before { Nothing, UserEdit, TemplateCopy };

inline Bytes TemplateBytes(std::wstring_view resourceName) {
    const TemplateImage image(resourceName);
    return {image.Bytes().begin(), image.Bytes().end()};
}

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

#ifdef KORVENTA_SCANNER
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
#endif

}  // namespace korventa::test
