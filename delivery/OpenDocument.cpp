#include "delivery/OpenDocument.h"
#include "delivery/OpenDocumentSteps.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "delivery/EnsureWorkingFolder.h"
#include "delivery/PathParts.h"
#include "delivery/TemporaryFiles.h"
#include "store/TemplateStore.h"
#include "base/Exceptions.h"
#include "base/SystemLibraries.h"
#include "base/UniqueHandle.h"

// How a click puts the template at the target path without ever losing the user's bytes.
// The target path only ever holds nothing, the user's file or the complete template:
//  1. The file already there is opened with no sharing. That is what tells that another
//     program (the spreadsheet, say) still has it open, and the handle is then held to the
//     end, so nobody can open, change or replace the file between the comparison and the
//     replacement.
//  2. A file equal to the template: the same bytes are written over it through the held
//     handle. Whatever part of that write lands, the content stays what it was, and no
//     new file is made.
//  3. Otherwise (no file there, or one the user changed) the template is written in full
//     to the target's temporary file beside it (TemporaryFiles.h), held with no sharing.
//     Until then nothing at the target path has changed. The user's file is renamed
//     through its own handle to its kept name (a rename moves no bytes, so the kept copy is
//     the user's file itself, with its content and times), and the temporary file is
//     renamed through its handle to the target path, never over a file. Should another
//     instance have put its copy there meanwhile, the click fails with "Cannot create
//     file", and the user's file goes back to the target path, or, that being taken,
//     stays under its kept name.
// A new file that does not reach the target path is marked for removal through its own
// handle before that handle is closed, on every way out: as nobody else could open it, no
// indexer or antivirus can keep it alive. A click killed half-way leaves at most the
// temporary file, which the next click on the button or the next start-up removes.
// So at every moment the user's bytes are under the target path or under the kept name.

namespace korventa {
namespace {

// Windows refuses to create a file over one with these; Wine does not, so they are
// checked here and refused on both.
constexpr DWORD kRefusedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Enough for any number of edits saved within the same second.
constexpr int kMaxKeptNamesPerStamp = 1000;

// Renames the file behind a handle opened with DELETE access, never over another file.
// Renaming through the handle (rather than by path) is what lets the program keep the file
// open with no sharing.
bool RenameOpenFile(HANDLE file, const std::wstring& newPath) {
    const std::size_t nameBytes = newPath.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);  // the struct holds the terminator
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, newPath.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

// "2026-12-11 14-05-33": when the file was last saved, in local time under the
// daylight-saving rule of that date rather than of today.
std::wstring LastWriteStamp(HANDLE file) {
    FILETIME written{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!GetFileTime(file, nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        GetLocalTime(&local);
    wchar_t stamp[32];
    std::swprintf(stamp, std::size(stamp), L"%04u-%02u-%02u %02u-%02u-%02u", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return stamp;
}

// One request for the whole image, straight from the store's memory. An empty template
// makes an empty file without any request.
void WriteTemplate(HANDLE file, const TemplateImage& image, detail::WriteRequest write) {
    if (image.Size() == 0) return;
    const auto size = static_cast<DWORD>(image.Size());
    DWORD written = 0;
    if (!write(file, image.Data(), size, &written) || written != size) throw EWriteError();
}

// The file already at the target path, held with no sharing from the comparison until the
// click ends. Unless Commit is called, a file moved aside goes back to the target path.
class ExistingTarget {
public:
    explicit ExistingTarget(const std::wstring& targetPath) : targetPath_(targetPath) {
        // Write access: a file the user may not change is refused, as creating over it
        // would be, and a copy equal to the template is rewritten through this handle.
        file_.Reset(CreateFileW(targetPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) {
            const DWORD error = GetLastError();
            // A missing folder is reported when the new file cannot be created in it.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
            throw EFCreateError(targetPath);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file_.Get(), &info) || (info.dwFileAttributes & kRefusedAttributes) != 0)
            throw EFCreateError(targetPath);
    }
    ExistingTarget(const ExistingTarget&) = delete;
    ExistingTarget& operator=(const ExistingTarget&) = delete;

    ~ExistingTarget() {
        if (!committed_ && !keptPath_.empty()) RenameOpenFile(file_.Get(), targetPath_);
    }

    bool Present() const noexcept { return static_cast<bool>(file_); }

    // Whether the file holds exactly these bytes. A file that cannot be read counts as
    // different, so it is kept rather than thrown away.
    bool Holds(std::span<const std::byte> bytes) const { return FileHolds(file_.Get(), bytes); }

    // Writes the template over a file that already holds exactly its bytes.
    void Rewrite(const TemplateImage& image, detail::WriteRequest write) {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file_.Get(), start, nullptr, FILE_BEGIN)) throw EWriteError();
        WriteTemplate(file_.Get(), image, write);
    }

    // Frees the target path: the file the user changed goes to its kept name,
    // "<name> (YYYY-MM-DD HH-MM-SS)<ext>", then " (2)", " (3)" ... before the extension.
    void MoveToKeptName() {
        const std::wstring stamp = LastWriteStamp(file_.Get());
        for (int n = 1; n <= kMaxKeptNamesPerStamp; ++n) {
            const std::wstring kept = detail::KeptPathOf(targetPath_, stamp, n);
            if (RenameOpenFile(file_.Get(), kept)) {
                keptPath_ = kept;
                return;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
        }
        throw EFCreateError(targetPath_);
    }

    // The new file is in place: the kept one stays where it went.
    void Commit() noexcept { committed_ = true; }

private:
    const std::wstring& targetPath_;
    FileHandle file_;
    std::wstring keptPath_;
    bool committed_ = false;
};

// The file this click writes, under the target's temporary name until it takes the target
// path; removed through its own handle unless it does.
class NewFile {
public:
    // Fails while another click (of another instance) writes the same target.
    NewFile(const std::wstring& targetPath, std::span<const std::byte> templateBytes)
        : targetPath_(targetPath), file_(CreateTemporaryFileOf(targetPath, templateBytes)) {
        if (!file_) throw EFCreateError(targetPath);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Should the file system refuse, the file stays under its temporary name until the
    // next click or start-up.
    ~NewFile() {
        if (!placed_) RemoveWhenClosed(file_.Get());
    }

    void Write(const TemplateImage& image, detail::WriteRequest write) { WriteTemplate(file_.Get(), image, write); }

    // Renames the written file to the target path, which must be free by now.
    void TakeTargetPath() {
        if (!RenameOpenFile(file_.Get(), targetPath_)) throw EFCreateError(targetPath_);
        placed_ = true;
    }

private:
    const std::wstring& targetPath_;
    FileHandle file_;
    bool placed_ = false;
};

// Every handle taken here is closed again when it returns or throws.
void PutTemplateInPlace(const TemplateImage& image, const std::wstring& targetPath, detail::WriteRequest write) {
    ExistingTarget existing(targetPath);
    if (existing.Present() && existing.Holds(image.Bytes())) {
        existing.Rewrite(image, write);
        return;
    }
    NewFile fresh(targetPath, image.Bytes());
    fresh.Write(image, write);
    if (existing.Present()) existing.MoveToKeptName();
    fresh.TakeTargetPath();
    existing.Commit();
}

}  // namespace

std::wstring detail::KeptPathOf(const std::wstring& targetPath, const std::wstring& stamp, int n) {
    const PathParts parts = SplitPath(targetPath);
    return parts.folder + parts.stem + L" (" + stamp + L")" + NumberSuffix(n) + parts.extension;
}

BOOL detail::WriteFileOnce(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return WriteFile(file, data, size, written, nullptr);
}

void detail::PlaceTemplate(std::wstring_view resourceName, const std::wstring& targetPath, WriteRequest write) {
    EnsureWorkingFolder();
    const TemplateImage image(resourceName);
    PutTemplateInPlace(image, targetPath, write);
}

void detail::OpenDocumentWith(std::wstring_view resourceName, const std::wstring& targetPath, HWND owner,
                              WriteRequest write) {
    PlaceTemplate(resourceName, targetPath, write);
    // The file is closed by now, so the application the shell starts can open it. SHELL32
    // comes from System32 at the first click (base/SystemLibraries.h). The application starts
    // in the working folder rather than in the folder Korventa was started from, which is
    // often Downloads, where a web page can leave a DLL for it to find.
    static const auto shellExecute = SystemFunction<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (shellExecute) shellExecute(owner, nullptr, targetPath.c_str(), nullptr, kWorkingFolder, SW_RESTORE);
}

void OpenDocument(std::wstring_view resourceName, const std::wstring& targetPath, HWND owner) {
    detail::OpenDocumentWith(resourceName, targetPath, owner, detail::WriteFileOnce);
}

}  // namespace korventa
