// Plays a click that is killed in the middle of its write, as a crash, a power button held
// down or the task manager would end it: runs the open-document action for a template and
// a target with a write request that writes part of the bytes and then ends the process on
// the spot, with no destructor, no clean-up, and the file handles closed by the system.
//   interrupted_click.exe RESOURCE TARGET PART      PART: none, half or all
// Exit code: kKilledInWrite when it was killed in the write; anything else means the
// action never got there.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "delivery/OpenDocumentSteps.h"
#include "tests/delivery/InterruptedClick.h"

namespace {

DWORD (*bytesBeforeKill)(DWORD size) = nullptr;

BOOL WriteThenDie(HANDLE file, const void* data, DWORD size, DWORD* written) {
    const DWORD part = bytesBeforeKill(size);
    if (part > 0) WriteFile(file, data, part, written, nullptr);
    TerminateProcess(GetCurrentProcess(), korventa::test::kKilledInWrite);
    return FALSE;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 4) return 2;
    const std::wstring part = arguments[3];
    if (part == L"none")
        bytesBeforeKill = [](DWORD) -> DWORD { return 0; };
    else if (part == L"half")
        bytesBeforeKill = [](DWORD size) { return size / 2; };
    else if (part == L"all")
        bytesBeforeKill = [](DWORD size) { return size; };
    else
        return 2;
    try {
        korventa::detail::OpenDocumentWith(arguments[1], arguments[2], nullptr, WriteThenDie);
    } catch (...) {
        return 3;
    }
    return 0;
}
