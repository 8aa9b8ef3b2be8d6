#pragma once
// The steps of the open-document action with its one write request passed in: for the
// tests, which make the write fail or fall short part-way (a real disk does that only
// when full), and for the benchmark, which times the steps against a plain write; and
// the name a changed file is kept under, for the tests of names without a disk.
// The program itself calls only OpenDocument.

#include <windows.h>

#include <string>
#include <string_view>

namespace korventa::detail {

// The one write request of the action, shaped like WriteFile without the OVERLAPPED.
using WriteRequest = BOOL (*)(HANDLE file, const void* data, DWORD size, DWORD* written);

// The real request: a single WriteFile of the whole buffer, with no retry of a short write.
BOOL WriteFileOnce(HANDLE file, const void* data, DWORD size, DWORD* written);

// OpenDocument with the write request given; OpenDocument passes WriteFileOnce.
void OpenDocumentWith(std::wstring_view resourceName, const std::wstring& targetPath, HWND owner,
                      WriteRequest write);

// Every step of OpenDocumentWith up to the file in place, without the shell request.
void PlaceTemplate(std::wstring_view resourceName, const std::wstring& targetPath, WriteRequest write);

// Where a changed file goes to free its target path: "<stem> (<stamp>)<extension>" for n = 1,
// "<stem> (<stamp>) (n)<extension>" after it; stamp is the file's last write time,
// "YYYY-MM-DD HH-MM-SS".
std::wstring KeptPathOf(const std::wstring& targetPath, const std::wstring& stamp, int n);

}  // namespace korventa::detail
