#pragma once
// The density a window is drawn at, on every Windows from 7 SP1 on. The program is built for
// Windows 7, so the functions later systems add are looked up at run time, once:
//   Windows 10 1607 and later   GetDpiForWindow (user32): the density of the window's monitor,
//                               as the per-monitor v2 awareness of the manifest keeps it;
//   Windows 8.1                 GetDpiForMonitor (shcore): the density of the monitor the
//                               window is on;
//   Windows 7 and 8             the system density, the one every monitor is drawn at.

#include <windows.h>

namespace korventa::ui {

// The later functions found on this system; null where it lacks them.
struct DpiFunctions {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // The second argument is MONITOR_DPI_TYPE; 0 asks for the effective density.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

    GetDpiForWindowFunction getDpiForWindow = nullptr;
    GetDpiForMonitorFunction getDpiForMonitor = nullptr;
};

// Finds an exported function of a system DLL by name; null when there is none.
using ExportLookup = FARPROC (*)(const wchar_t* dll, const char* function);

// An export of user32 (always loaded) or shcore, loaded only if present, both from System32 the
// one way every system DLL is loaded (base/SystemLibraries.h).
FARPROC LookUpSystemExport(const wchar_t* dll, const char* function);

DpiFunctions FindDpiFunctions(ExportLookup lookup);

// The functions of this system, looked up at the first call.
const DpiFunctions& SystemDpiFunctions();

// What the forms of this process use: the system's functions unless a test has put others
// in their place.
const DpiFunctions& CurrentDpiFunctions();

namespace detail {
// For its lifetime the forms use these functions, for example with the later ones hidden as
// on Windows 7. Not nested; one thread, the user-interface one.
class ScopedDpiFunctions {
public:
    explicit ScopedDpiFunctions(const DpiFunctions& functions) noexcept;
    ~ScopedDpiFunctions();
    ScopedDpiFunctions(const ScopedDpiFunctions&) = delete;
    ScopedDpiFunctions& operator=(const ScopedDpiFunctions&) = delete;

private:
    const DpiFunctions* previous_;
    DpiFunctions functions_;
};
}  // namespace detail

// The density of the screen as GDI reports it: the system density.
UINT SystemDpi();

// The density the window is to be drawn at, by the newest means available.
UINT WindowDpi(HWND window, const DpiFunctions& functions = CurrentDpiFunctions());

}  // namespace korventa::ui
