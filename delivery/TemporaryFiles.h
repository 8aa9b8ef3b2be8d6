#pragma once
// The program's own temporary files. Every file a click creates is first written under
// such a name in the target's folder, and either takes the target path by a rename or is
// removed through its own handle. A click that is killed or crashes leaves one behind; the
// program removes it at its next start-up. (Not at every click: looking through the folder
// costs a click under Wine about as much as writing the template, and a leftover comes from
// an instance that ended.) Their names carry a prefix and an extension that no catalogue
// file name can have (those end in .xls or .doc), so nothing else is touched.

#include <windows.h>

#include <string>

#include "base/UniqueHandle.h"

namespace korventa {

struct TemporaryFile {
    FileHandle file;
    std::wstring path;
};

// A new, empty temporary file in folder, open for writing and for DELETE with no sharing:
// no other program can open it while the click holds it. No handle when it cannot be made.
TemporaryFile CreateTemporaryFile(const std::wstring& folder);

// Marks the file behind a handle opened with DELETE access to be removed when that handle
// is closed. With the handle held unshared, no other program can have opened it since, so
// nothing can keep the file alive. False when the file system refused.
bool RemoveWhenClosed(HANDLE file) noexcept;

// Removes the temporary files in folder that nobody has open: what interrupted clicks
// left. A temporary still held by a running click, or by a program that opened it, stays
// until a later call. Only the program's own names are looked at; no file is read.
void RemoveLeftoverTemporaries(const std::wstring& folder);

}  // namespace korventa
