// Plays an indexer, antivirus or sync client: watches a folder and opens every file that
// appears in it for reading, sharing reading only, as soon as it can, and holds it for a
// few hundred milliseconds. A file it cannot open yet (another program has it open with no
// sharing) is tried again and again until it opens or is gone, so the moment its owner
// closes it the scanner has it: exactly the moment a delete by path would then fail.
//   scanner.exe FOLDER READY_EVENT STOP_EVENT
// Signals READY_EVENT once it has listed what is already there (those files it leaves
// alone), runs until STOP_EVENT, and exits with the number of files it opened.

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kHoldFor = std::chrono::milliseconds(300);

std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const korventa::test::FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
    return names;
}

struct Held {
    HANDLE file;
    Clock::time_point until;
};

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 4) return -2;
    const std::wstring folder = arguments[1];
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[2]);
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, arguments[3]);
    if (!ready || !stop) return -4;

    std::set<std::wstring> seen = FilesIn(folder);  // there before: not scanned
    std::vector<Held> held;
    int opened = 0;
    SetEvent(ready);
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        const std::set<std::wstring> present = FilesIn(folder);
        // A name that went away and comes back is a new file.
        for (auto it = seen.begin(); it != seen.end();) it = present.count(*it) ? std::next(it) : seen.erase(it);
        std::set<std::wstring> waiting;
        for (const auto& name : present)
            if (!seen.count(name)) waiting.insert(name);
        // Tries the new files without listing again in between, until each opened or went.
        const auto giveUpAt = Clock::now() + std::chrono::milliseconds(200);
        while (!waiting.empty() && Clock::now() < giveUpAt) {
            for (auto it = waiting.begin(); it != waiting.end();) {
                const std::wstring path = folder + L"\\" + *it;
                HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
                const DWORD error = GetLastError();
                if (file != INVALID_HANDLE_VALUE) {
                    held.push_back({file, Clock::now() + kHoldFor});
                    ++opened;
                    seen.insert(*it);
                    it = waiting.erase(it);
                } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                    it = waiting.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto it = held.begin(); it != held.end();) {
            if (Clock::now() < it->until) {
                ++it;
                continue;
            }
            CloseHandle(it->file);
            it = held.erase(it);
        }
        // No pause between listings: a file that lives a few milliseconds is seen too.
        SwitchToThread();
    }
    for (const auto& each : held) CloseHandle(each.file);
    CloseHandle(ready);
    CloseHandle(stop);
    LocalFree(arguments);
    return opened;
}
