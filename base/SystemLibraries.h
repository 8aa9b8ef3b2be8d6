#pragma once
// Windows' own DLLs, taken from the system folder only. The program is downloaded and run
// from folders where others can drop files (Downloads), and Windows looks in the program's
// folder first for every DLL that is not one of its KnownDLLs, also when Windows' own code
// loads one on the program's behalf. So:
//  - the executable imports statically only KnownDLLs whose own imports are KnownDLLs too
//    (KERNEL32, USER32, GDI32, MSVCRT; tests/release/static-imports.txt), which Windows maps
//    from System32 whatever the folder holds;
//  - the process's first instruction narrows the DLL search to System32
//    (RestrictDllSearchToSystem32, called from the entry point in app/main.cpp), before the
//    runtime or any constructor runs;
//  - everything else (the shell, COM, the common controls) is loaded later, by SystemFunction,
//    or ahead of its use on a second thread, by SystemLibraryPreload.

#include <windows.h>

#include <span>
#include <string>

#include "base/UniqueHandle.h"

namespace korventa {

// Every later load of this process, the system's own included, searches System32 only.
// SetDefaultDllDirectories is looked up, since Windows 7 has it only with update KB2533623;
// without it, at least the current folder is taken out of the search.
inline void RestrictDllSearchToSystem32() noexcept {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefaultDllDirectories || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

// A DLL of the system folder, kept for the process's lifetime; null when the system has none
// of that name. Windows 7 without KB2533623 refuses LOAD_LIBRARY_SEARCH_SYSTEM32: there the
// DLL is named by its full path in System32, whose own imports are then looked for in
// System32 before anywhere else, never in the program's folder.
inline HMODULE LoadSystemLibrary(const wchar_t* name) noexcept {
    if (const HMODULE loaded = GetModuleHandleW(name)) return loaded;
    if (const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    try {
        const std::wstring path = std::wstring(folder, length) + L"\\" + name;
        return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (...) {
        return nullptr;
    }
}

// An exported function of a system DLL, typed by the declaration it has in the SDK headers
// (decltype(&ShellExecuteW)), or null where the system lacks it.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) noexcept {
    const HMODULE module = LoadSystemLibrary(dll);
    // GetProcAddress answers with a generic function pointer; the cast through void* is the
    // documented way to give it its real type.
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// System DLLs loaded on a second thread, so that Windows maps them while this thread goes on
// with its own work; Wait returns once every one is loaded or found missing, and so does the
// destructor. The thread does nothing else, and nothing of the program runs on it. Where no
// thread can be made, each DLL is simply loaded where it is first used. The names must
// outlive the object.
class SystemLibraryPreload {
public:
    explicit SystemLibraryPreload(std::span<const wchar_t* const> names) noexcept
        : names_(names), thread_(CreateThread(nullptr, 0, &SystemLibraryPreload::LoadAll, this, 0, nullptr)) {}
    ~SystemLibraryPreload() { Wait(); }
    SystemLibraryPreload(const SystemLibraryPreload&) = delete;
    SystemLibraryPreload& operator=(const SystemLibraryPreload&) = delete;

    void Wait() noexcept {
        if (thread_) WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Reset();
    }

private:
    static DWORD WINAPI LoadAll(void* self) noexcept {
        for (const wchar_t* name : static_cast<const SystemLibraryPreload*>(self)->names_) LoadSystemLibrary(name);
        return 0;
    }

    std::span<const wchar_t* const> names_;
    KernelHandle thread_;
};

}  // namespace korventa
