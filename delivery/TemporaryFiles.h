#pragma once
// The program's own temporary files. Every file a click creates is first written beside its
// target as "~Korventa-<file name>.tmp" (for "НР 1.01.xls", "~Korventa-НР 1.01.xls.tmp"),
// and either takes the target path by a rename or is removed through its own handle. No
// catalogue file name can look like that (those end in .xls or .doc).
//
// A click that is killed or crashes leaves its temporary file behind. The next click on the
// same button removes it, and start-up removes the leftovers of every button, under every
// temporary name up to the last, whatever names are free before them. A name alone
// proves nothing, though: a user can save a file of that name, or put a link there. So a file
// under a temporary name is removed only when it is provably what an interrupted click
// leaves: a regular file, not a link or a folder, with one name only, that is where its name
// says (no link on the way), and whose bytes are the start of the template of its button.
// Anything else stays, untouched, and the click writes under the next temporary name,
// "~Korventa-<file name> (2).tmp", then " (3)" ... up to ten names; so does a click that
// finds a temporary name held open by another program. What a click asks of each name's
// attributes, and what start-up's one listing of the folder says, only tells which names have
// anything under them: each of those is then opened and proved through its own handle.

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/UniqueHandle.h"

namespace korventa {

// The n-th temporary name of a target, in the target's folder: "~Korventa-<file name>.tmp"
// for n = 1, "~Korventa-<file name> (n).tmp" after it.
std::wstring TemporaryPathOf(const std::wstring& targetPath, int n = 1);

// A new, empty temporary file of the target under the first name free, open for writing and
// for DELETE with no sharing: no other program can open it while the click holds it.
// Leftovers of interrupted clicks under every name are removed first; a name held open by
// another program (another instance's click, an editor, a scanner) or taken by anything else
// is passed over. No handle when every name is held or taken, or when the folder refuses a
// new file.
FileHandle CreateTemporaryFileOf(const std::wstring& targetPath, std::span<const std::byte> templateBytes);

// Marks the file behind a handle opened with DELETE access to be removed when that handle
// is closed. With the handle held unshared, no other program can have opened it since, so
// nothing can keep the file alive. False when the file system refused.
bool RemoveWhenClosed(HANDLE file) noexcept;

// Whether the file, read from where its handle stands, holds exactly these bytes and no more.
// A file that cannot be read counts as different.
bool FileHolds(HANDLE file, std::span<const std::byte> bytes);

// Removes what interrupted clicks left under the target's temporary names (see above). One
// held by a running click, or by a program that opened it, stays.
void RemoveLeftoverTemporaryOf(const std::wstring& targetPath, std::span<const std::byte> templateBytes);

// The same with the template of a catalogue entry, as start-up does for every button; nothing
// is removed should the template be missing.
void RemoveLeftoverTemporaryOf(const std::wstring& targetPath, std::wstring_view resourceName) noexcept;

// The names of the files and folders in folder that begin like a temporary name, found by one
// listing; a name found proves nothing about the file.
std::vector<std::wstring> TemporaryNamesIn(const std::wstring& folder);

// Whether any of the target's temporary names is among names (compared as Windows compares
// file names).
bool HasTemporaryName(const std::wstring& targetPath, const std::vector<std::wstring>& names);

}  // namespace korventa
