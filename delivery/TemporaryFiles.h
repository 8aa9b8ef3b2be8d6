#pragma once
// The program's own temporary files. Every file a click creates is first written beside its
// target as "~Korventa-<file name>.tmp" (for "НР 1.01.xls", "~Korventa-НР 1.01.xls.tmp"),
// and either takes the target path by a rename or is removed through its own handle. No
// catalogue file name can look like that (those end in .xls or .doc), and each target has
// exactly one, so a leftover is found by its name alone: nothing in the folder is listed,
// and nothing else is ever touched.
//
// A click that is killed or crashes leaves its temporary file behind. The next click on the
// same button removes it, and start-up removes the leftovers of every button.

#include <windows.h>

#include <string>

#include "base/UniqueHandle.h"

namespace korventa {

// The temporary file of a target, in the target's folder.
std::wstring TemporaryPathOf(const std::wstring& targetPath);

// The target's temporary file, new and empty, open for writing and for DELETE with no
// sharing: no other program can open it while the click holds it. A leftover of an
// interrupted click is removed first. No handle when another click, of this or another
// instance, still holds its file, or when the folder refuses a new file.
FileHandle CreateTemporaryFileOf(const std::wstring& targetPath);

// Marks the file behind a handle opened with DELETE access to be removed when that handle
// is closed. With the handle held unshared, no other program can have opened it since, so
// nothing can keep the file alive. False when the file system refused.
bool RemoveWhenClosed(HANDLE file) noexcept;

// Removes the target's temporary file if nobody has it open: what an interrupted click
// left. One held by a running click, or by a program that opened it, stays. Not read.
void RemoveLeftoverTemporaryOf(const std::wstring& targetPath);

}  // namespace korventa
