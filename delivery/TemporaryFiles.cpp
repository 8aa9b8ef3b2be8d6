#include "delivery/TemporaryFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "delivery/PathParts.h"
#include "store/TemplateStore.h"

namespace korventa {
namespace {

// The only shape of name the program ever removes or takes over.
constexpr std::wstring_view kPrefix = L"~Korventa-";
constexpr std::wstring_view kExtension = L".tmp";

// Enough for a few files under the temporary names that are not the program's own.
constexpr int kMaxTemporaryNames = 10;

// Whatever one of these marks was not written by a click, which creates normal files.
constexpr DWORD kNotAClicksFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE |
                                  FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// What stands under a temporary name, once a leftover there has been removed.
enum class NameState {
    Absent,   // nothing there
    Removed,  // a leftover, now gone
    Held,     // a file someone has open: a click of another instance writing, most likely
    Taken,    // anything that is not provably the program's own
};

// The path of the file or folder behind a handle as the file system resolves it, every link
// on the way followed; empty when it cannot be told.
std::wstring FinalPathOf(HANDLE handle) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return {};
        if (length < path.size()) return std::wstring(path.data(), length);
        path.resize(length + 1);
    }
}

// The folder a file is in, without the backslash: "." for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const std::wstring folder = SplitPath(path).folder;
    return folder.empty() ? std::wstring(L".") : folder.substr(0, folder.size() - 1);
}

// Whether the file really is where its path says, with no link on the way: in the folder,
// under that name. Windows opens a link as itself (FILE_FLAG_OPEN_REPARSE_POINT) and marks
// it as a reparse point; Wine follows Unix symbolic links whatever the flag and shows what
// they point to as a regular file, but the final path tells where that is.
bool IsWhereItsPathSays(HANDLE file, const std::wstring& path) {
    const FileHandle folder(CreateFileW(FolderOf(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return false;
    const std::wstring folderPath = FinalPathOf(folder.Get());
    const std::wstring filePath = FinalPathOf(file);
    const std::wstring expected = folderPath + L"\\" + SplitPath(path).Name();
    return !folderPath.empty() &&
           CompareStringOrdinal(filePath.c_str(), static_cast<int>(filePath.size()), expected.c_str(),
                                static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

// Whether the file is what an interrupted click leaves: a regular file of one name only,
// where its path says, holding the start of the template (nothing, part of it or all of it).
bool IsLeftoverOfAClick(HANDLE file, const std::wstring& path, std::span<const std::byte> templateBytes) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & kNotAClicksFile) != 0 ||
        info.nNumberOfLinks != 1)
        return false;
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return size <= templateBytes.size() && IsWhereItsPathSays(file, path) &&
           FileHolds(file, templateBytes.first(static_cast<std::size_t>(size)));
}

// Removes a leftover of an interrupted click under this name, and tells what stands there.
NameState ClearLeftover(const std::wstring& path, std::span<const std::byte> templateBytes) {
    // No sharing: fails while anyone has the file open, and nobody can change it between the
    // checks and the removal, which goes through this very handle.
    const FileHandle file(CreateFileW(path.c_str(), DELETE | GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return NameState::Absent;
        case ERROR_SHARING_VIOLATION:
            return NameState::Held;
        default:
            return NameState::Taken;  // a folder, say
        }
    }
    return IsLeftoverOfAClick(file.Get(), path, templateBytes) && RemoveWhenClosed(file.Get()) ? NameState::Removed
                                                                                              : NameState::Taken;
}

bool SameFileName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool Contains(const std::vector<std::wstring>& names, std::wstring_view name) {
    return std::ranges::any_of(names, [&](const std::wstring& each) { return SameFileName(each, name); });
}

// The names in the folder that begin with prefix (as Windows compares names), by one listing.
// A hint of where to look, never a proof: each file is still opened and checked by itself.
std::vector<std::wstring> NamesStartingWith(const std::wstring& folder, const std::wstring& prefix) {
    std::vector<std::wstring> names;
    const std::wstring pattern = folder + L"\\" + prefix + L"*";
    WIN32_FIND_DATAW found{};
    const FindHandle search(
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!search) return names;
    do {
        const std::wstring_view name = found.cFileName;
        // The pattern also matches short names; only the long one counts.
        if (name.size() >= prefix.size() && SameFileName(name.substr(0, prefix.size()), prefix))
            names.emplace_back(name);
    } while (FindNextFileW(search.Get(), &found));
    return names;
}

// Nothing at all under the name: no file, no folder, no link. A hint only; whatever appears
// there afterwards makes the creation of a new file fail.
bool NothingUnder(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::wstring TemporaryPathOf(const std::wstring& targetPath, int n) {
    const PathParts parts = SplitPath(targetPath);
    return parts.folder + std::wstring(kPrefix) + parts.Name() + NumberSuffix(n) + std::wstring(kExtension);
}

FileHandle CreateTemporaryFileOf(const std::wstring& targetPath, std::span<const std::byte> templateBytes) {
    // Every name is cleared first: a leftover under a later name goes too, whatever names are
    // free before it. Only a name with something under it is opened: asking for attributes
    // takes no handle (under Wine no round trip to the server either), so a click in a tidy
    // folder pays little for the ten names. Listing the folder instead costs a look at every
    // file in it.
    std::vector<std::wstring> freeNames;
    for (int n = 1; n <= kMaxTemporaryNames; ++n) {
        std::wstring path = TemporaryPathOf(targetPath, n);
        const NameState state = NothingUnder(path) ? NameState::Absent : ClearLeftover(path, templateBytes);
        if (state == NameState::Absent || state == NameState::Removed) freeNames.push_back(std::move(path));
    }
    // A name held open by another program, or taken by anything else, is passed over.
    for (const std::wstring& path : freeNames) {
        // Created new rather than over an existing file, which would follow a link in its
        // place; fails should another instance have just created it, and the next name is tried.
        FileHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
    }
    return {};
}

bool RemoveWhenClosed(HANDLE file) noexcept {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

bool FileHolds(HANDLE file, std::span<const std::byte> bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) != bytes.size()) return false;
    std::vector<std::byte> chunk(std::min<std::size_t>(bytes.size(), 64 * 1024));
    for (std::size_t compared = 0; compared < bytes.size();) {
        const auto wanted = static_cast<DWORD>(std::min(chunk.size(), bytes.size() - compared));
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), wanted, &got, nullptr) || got == 0) return false;
        if (std::memcmp(chunk.data(), bytes.data() + compared, got) != 0) return false;
        compared += got;
    }
    return true;
}

void RemoveLeftoverTemporaryOf(const std::wstring& targetPath, std::span<const std::byte> templateBytes) {
    // Clicks that ran while earlier names were held or taken left theirs further on.
    for (int n = 1; n <= kMaxTemporaryNames; ++n) ClearLeftover(TemporaryPathOf(targetPath, n), templateBytes);
}

void RemoveLeftoverTemporaryOf(const std::wstring& targetPath, std::wstring_view resourceName) noexcept {
    try {
        const TemplateImage image(resourceName);
        RemoveLeftoverTemporaryOf(targetPath, image.Bytes());
    } catch (...) {
        // No template, nothing provably the program's own.
    }
}

std::vector<std::wstring> TemporaryNamesIn(const std::wstring& folder) {
    return NamesStartingWith(folder, std::wstring(kPrefix));
}

bool HasTemporaryName(const std::wstring& targetPath, const std::vector<std::wstring>& names) {
    for (int n = 1; n <= kMaxTemporaryNames; ++n)
        if (Contains(names, SplitPath(TemporaryPathOf(targetPath, n)).Name())) return true;
    return false;
}

}  // namespace korventa
