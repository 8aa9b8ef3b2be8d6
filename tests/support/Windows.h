#pragma once
// Windows as a user finds them: bounded waiting, a process's windows and buttons found by
// class and caption, and its error boxes read and dismissed the way a user would see and
// close them.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <thread>

namespace korventa::test {

using namespace std::chrono_literals;

// Polls until the condition holds or the time is up; true when it held. The benchmark polls
// every millisecond, since the moment the condition first holds is what it times.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s,
                      std::chrono::milliseconds interval = 20ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

inline std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

inline std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

enum class Visibility { VisibleOnly, Any };

// The first top-level window of the process with the class (a visible one, unless any will
// do), or null.
inline HWND FindProcessWindow(DWORD processId, const wchar_t* className,
                              Visibility visibility = Visibility::VisibleOnly) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        bool visibleOnly;
        HWND found;
    } search{processId, className, visibility == Visibility::VisibleOnly, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lParam) CALLBACK -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.processId || (s.visibleOnly && !IsWindowVisible(window)) ||
                ClassName(window) != s.className)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Every window inside the window, at any depth.
inline std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> all;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM context) CALLBACK -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The button with exactly this caption among the window's descendants, or null.
inline HWND FindButton(HWND window, const wchar_t* caption) {
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lParam) CALLBACK -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            if (ClassName(child) != L"Button" || WindowText(child) != s.caption) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message box as the user sees it.
struct ErrorBox {
    std::wstring text;
    std::wstring caption;
    HWND owner;
    bool ownerEnabled;
};

inline HWND FindErrorBox(DWORD processId) { return FindProcessWindow(processId, L"#32770"); }

inline ErrorBox ReadErrorBox(HWND box) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(std::size(text)));
    const HWND owner = GetWindow(box, GW_OWNER);
    return {text, WindowText(box), owner, owner && IsWindowEnabled(owner) != FALSE};
}

// Presses OK and waits (bounded) until the box has gone.
inline bool DismissErrorBox(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); });
}

}  // namespace korventa::test
