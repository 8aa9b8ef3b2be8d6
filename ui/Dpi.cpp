/*
 * Looks up which density functions this system offers and answers a window's density through them.
 * FindDpiFunctions asks for GetDpiForWindow first and for GetDpiForMonitor only when the first is
 * missing. SystemDpiFunctions keeps that answer for the process. CurrentDpiFunctions prefers a set
 * installed by ScopedDpiFunctions. WindowDpi tries each means in turn and ends at the GDI density.
 */
#include "ui/Dpi.h"

#include "base/SystemLibraries.h"
#include "base/UniqueHandle.h"

namespace korventa::ui {
namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// Set by a live ScopedDpiFunctions; while it is null, the system's functions are used.
const DpiFunctions* replacement = nullptr;

template <typename Function>
Function Find(ExportLookup lookup, const wchar_t* dll, const char* name) {
    // GetProcAddress answers with a generic function pointer; the cast through void* is the
    // documented way to give it its real type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(lookup(dll, name)));
}

}  // namespace

FARPROC LookUpSystemExport(const wchar_t* dll, const char* function) {
    // From the system folder only, with the Windows 7 fallback, kept loaded for the process's
    // lifetime (base/SystemLibraries.h).
    return SystemFunction<FARPROC>(dll, function);
}

DpiFunctions FindDpiFunctions(ExportLookup lookup) {
    DpiFunctions functions;
    functions.getDpiForWindow = Find<DpiFunctions::GetDpiForWindowFunction>(lookup, L"user32.dll", "GetDpiForWindow");
    // With GetDpiForWindow present, getDpiForMonitor stays null, so a zero answer from
    // GetDpiForWindow goes straight to SystemDpi.
    if (!functions.getDpiForWindow)
        functions.getDpiForMonitor =
            Find<DpiFunctions::GetDpiForMonitorFunction>(lookup, L"shcore.dll", "GetDpiForMonitor");
    return functions;
}

const DpiFunctions& SystemDpiFunctions() {
    // A function-local static: the lookup runs once, at the first call.
    static const DpiFunctions functions = FindDpiFunctions(LookUpSystemExport);
    return functions;
}

const DpiFunctions& CurrentDpiFunctions() { return replacement ? *replacement : SystemDpiFunctions(); }

namespace detail {
ScopedDpiFunctions::ScopedDpiFunctions(const DpiFunctions& functions) noexcept
    : previous_(replacement), functions_(functions) {
    // Points at this object's copy, so the caller's argument need not outlive the constructor.
    replacement = &functions_;
}
ScopedDpiFunctions::~ScopedDpiFunctions() { replacement = previous_; }
}  // namespace detail

UINT SystemDpi() {
    const WindowDc screen = BorrowWindowDc(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    // Without a screen DC or with a non-positive answer, 96 is used.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96u;
}

UINT WindowDpi(HWND window, const DpiFunctions& functions) {
    if (functions.getDpiForWindow) {
        // A zero answer falls through to the next means.
        if (const UINT dpi = functions.getDpiForWindow(window)) return dpi;
    }
    if (functions.getDpiForMonitor) {
        UINT dpiX = 0, dpiY = 0;
        const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        // Only the horizontal density is used; a failed call or a zero value falls through to the
        // system density.
        if (SUCCEEDED(functions.getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX) return dpiX;
    }
    return SystemDpi();
}

}  // namespace korventa::ui
