#include "delivery/TemporaryFiles.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string_view>

namespace korventa {
namespace {

// "~Korventa-0000123400ABCDEF.tmp": the prefix, 16 upper-case hexadecimal digits, the
// extension. The only shape of name the program ever removes.
constexpr std::wstring_view kPrefix = L"~Korventa-";
constexpr std::wstring_view kExtension = L".tmp";
constexpr std::size_t kDigits = 16;

std::wstring TemporaryFileName(std::uint64_t unique) {
    wchar_t digits[kDigits + 1];
    std::swprintf(digits, std::size(digits), L"%016llX", static_cast<unsigned long long>(unique));
    return std::wstring(kPrefix) + digits + std::wstring(kExtension);
}

bool IsTemporaryFileName(std::wstring_view name) {
    if (name.size() != kPrefix.size() + kDigits + kExtension.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kExtension))
        return false;
    for (const wchar_t c : name.substr(kPrefix.size(), kDigits))
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
    return true;
}

// The process in the high half keeps running instances apart; the low half keeps this
// process's files apart. A leftover of an ended process with the same number only costs
// another attempt.
std::uint64_t NextUnique() {
    static std::uint32_t sequence = static_cast<std::uint32_t>(GetTickCount64());
    return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) | ++sequence;
}

struct FindTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    void Release(Handle handle) const noexcept { FindClose(handle); }
};
using FindHandle = UniqueHandle<FindTraits>;

}  // namespace

TemporaryFile CreateTemporaryFile(const std::wstring& folder) {
    constexpr int kAttempts = 16;
    TemporaryFile created;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        created.path = folder + L"\\" + TemporaryFileName(NextUnique());
        created.file.Reset(CreateFileW(created.path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (created.file) break;
        // Taken, or a file of that name is being removed: another number. Anything else
        // (no folder, no room, no right) another number does not cure.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
    }
    return created;
}

bool RemoveWhenClosed(HANDLE file) noexcept {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

void RemoveLeftoverTemporaries(const std::wstring& folder) {
    const std::wstring pattern = folder + L"\\" + std::wstring(kPrefix) + L"*" + std::wstring(kExtension);
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) return;
    do {
        constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & kNotAFile) != 0 || !IsTemporaryFileName(found.cFileName)) continue;
        // Removal and attributes, no content, no sharing: fails while anyone has the file
        // open. A link is opened as itself, never followed.
        const std::wstring path = folder + L"\\" + found.cFileName;
        const FileHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (file && GetFileInformationByHandle(file.Get(), &info) && (info.dwFileAttributes & kNotAFile) == 0)
            RemoveWhenClosed(file.Get());
    } while (FindNextFileW(search.Get(), &found));
}

}  // namespace korventa
