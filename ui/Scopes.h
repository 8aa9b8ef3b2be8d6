#pragma once
// Scopes of the user interface that undo what they began when they end, exceptions
// included: COM on the thread, an object selected into a device context, one paint.
// The handles themselves are owned by base/UniqueHandle.h.

#include <windows.h>
#include <objbase.h>

#include "base/SystemLibraries.h"

namespace korventa::ui {

// COM on this thread for the lifetime of the object (the picture decoder needs it), from
// OLE32 of System32 (base/SystemLibraries.h).
class ComApartment {
public:
    ComApartment() noexcept {
        const auto initialize = SystemFunction<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
        uninitialize_ = SystemFunction<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
        initialized_ = initialize && uninitialize_ && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~ComApartment() {
        if (initialized_) uninitialize_();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    decltype(&CoUninitialize) uninitialize_ = nullptr;
    bool initialized_ = false;
};

// An object selected into a device context, put back when the scope ends.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The painting of one WM_PAINT: the region is validated even if drawing throws.
class PaintScope {
public:
    explicit PaintScope(HWND window) noexcept : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC Dc() const noexcept { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

}  // namespace korventa::ui
