#pragma once
// What one click on a catalogue button does: put the template into the working folder
// under its file name and have the shell open it with the application registered for it.

#include <windows.h>

#include <string>
#include <string_view>

namespace korventa {

// Throws EResNotFound, EFCreateError (with targetPath as given) or EWriteError; the caller
// lets them reach the error display. The shell is asked only after a complete write, with
// c:\Korventa as the folder the application starts in, and its answer is not examined.
//
// The target path only ever holds nothing, the user's file or the complete template: a
// new file is written under a temporary name beside it and renamed into place, and a file
// the click made but does not keep is removed through its own handle. A failed click
// leaves the files the folder held as they were: the folder itself is created all the same,
// before anything else, and a leftover of an earlier interrupted click of the same button
// may be gone. A killed click leaves at most a temporary file, which the next click on the
// same button or the next start-up removes. A file at the target that differs
// from the template (the user's own edits) is kept beside it as "<name> (YYYY-MM-DD
// HH-MM-SS)<ext>", stamped with its last-write time in local time, and the template takes
// its place only once all of it is written. A copy equal to the template is written again
// in place.
void OpenDocument(std::wstring_view resourceName, const std::wstring& targetPath, HWND owner);

}  // namespace korventa
