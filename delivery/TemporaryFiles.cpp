#include "delivery/TemporaryFiles.h"

#include <string_view>

namespace korventa {
namespace {

// The only shape of name the program ever removes or takes over.
constexpr std::wstring_view kPrefix = L"~Korventa-";
constexpr std::wstring_view kExtension = L".tmp";

}  // namespace

std::wstring TemporaryPathOf(const std::wstring& targetPath) {
    const auto slash = targetPath.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    return targetPath.substr(0, nameStart) + std::wstring(kPrefix) + targetPath.substr(nameStart) +
           std::wstring(kExtension);
}

FileHandle CreateTemporaryFileOf(const std::wstring& targetPath) {
    // Removed first rather than created over, which would follow a link in its place. A
    // leftover that stays (held by another click) makes the creation fail.
    RemoveLeftoverTemporaryOf(targetPath);
    return FileHandle(CreateFileW(TemporaryPathOf(targetPath).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool RemoveWhenClosed(HANDLE file) noexcept {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

void RemoveLeftoverTemporaryOf(const std::wstring& targetPath) {
    // Removal and attributes, no content, no sharing: fails while anyone has the file open.
    // A link is opened as itself, never followed, and is left alone, as is a folder.
    const FileHandle file(CreateFileW(TemporaryPathOf(targetPath).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    BY_HANDLE_FILE_INFORMATION info{};
    if (file && GetFileInformationByHandle(file.Get(), &info) && (info.dwFileAttributes & kNotAFile) == 0)
        RemoveWhenClosed(file.Get());
}

}  // namespace korventa
