#pragma once
// The working folder as the tests set it up and read it: its files and their times, and the
// user's edits.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkingFolder.h"
#include "store/TemplateStore.h"
#include "tests/support/Files.h"

namespace korventa::test {

inline std::wstring InWorkingFolder(const std::wstring& name) { return std::wstring(kWorkingFolder) + L"\\" + name; }

// The names in the working folder, sorted; none when it does not exist.
inline std::vector<std::wstring> FolderListing() { return NamesIn(kWorkingFolder); }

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

}  // namespace korventa::test
