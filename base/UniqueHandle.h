#pragma once
// The owner of every native handle the program takes: it gives the handle back on every
// path, exceptions included. What "no handle" looks like and how a handle is given back
// differ between kinds (INVALID_HANDLE_VALUE for files, null for the rest), so each kind
// has a small traits type that says both.

#include <windows.h>

#include <type_traits>
#include <utility>

namespace korventa {

// Traits: `Handle`, the invalid value `Invalid()`, and `Release(handle)`. Traits may carry
// state that the release needs (the window a device context was borrowed from).
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle, Traits traits = {}) noexcept : handle_(handle), traits_(traits) {}
    UniqueHandle(UniqueHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, Traits::Invalid())), traits_(other.traits_) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.handle_, Traits::Invalid()));
            traits_ = other.traits_;
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

    // For an interface pointer: calls go straight through.
    Handle operator->() const noexcept
        requires std::is_pointer_v<Handle>
    {
        return handle_;
    }

    // Gives back what is held and holds `handle` instead.
    void Reset(Handle handle = Traits::Invalid()) noexcept {
        if (handle_ != Traits::Invalid()) traits_.Release(handle_);
        handle_ = handle;
    }

    // For the out-parameter of a creating call; gives back what was held first.
    Handle* Receive() noexcept {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
    Traits traits_{};
};

// A file or another object that CreateFile opens: INVALID_HANDLE_VALUE when there is none.
struct FileTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    void Release(Handle handle) const noexcept { CloseHandle(handle); }
};

// A search of FindFirstFile: INVALID_HANDLE_VALUE when there is none, closed with FindClose.
struct FindTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    void Release(Handle handle) const noexcept { FindClose(handle); }
};

// A handle for which null means none, given back by one function of the Windows API.
template <typename HandleType, auto ReleaseFunction>
struct NullInvalidTraits {
    using Handle = HandleType;
    static Handle Invalid() noexcept { return nullptr; }
    void Release(Handle handle) const noexcept { ReleaseFunction(handle); }
};

// A process, thread, event or other kernel object whose creating call returns null on failure.
using KernelObjectTraits = NullInvalidTraits<HANDLE, CloseHandle>;
// A loaded resource; on Win32 its bytes stay mapped with the image, FreeResource is kept for symmetry.
using ResourceTraits = NullInvalidTraits<HGLOBAL, FreeResource>;
template <typename Object>
using GdiObjectTraits = NullInvalidTraits<Object, DeleteObject>;
using MemoryDcTraits = NullInvalidTraits<HDC, DeleteDC>;

// A window's device context, borrowed with GetDC and given back to that window.
struct WindowDcTraits {
    using Handle = HDC;
    HWND window = nullptr;
    static Handle Invalid() noexcept { return nullptr; }
    void Release(Handle handle) const noexcept { ReleaseDC(window, handle); }
};

// A COM interface pointer: one reference, released once.
template <typename Interface>
struct ComTraits {
    using Handle = Interface*;
    static Handle Invalid() noexcept { return nullptr; }
    void Release(Handle pointer) const noexcept { pointer->Release(); }
};

using FileHandle = UniqueHandle<FileTraits>;
using FindHandle = UniqueHandle<FindTraits>;
using KernelHandle = UniqueHandle<KernelObjectTraits>;
using LoadedResource = UniqueHandle<ResourceTraits>;
using FontHandle = UniqueHandle<GdiObjectTraits<HFONT>>;
using BitmapHandle = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using MemoryDc = UniqueHandle<MemoryDcTraits>;
using WindowDc = UniqueHandle<WindowDcTraits>;
template <typename Interface>
using ComPtr = UniqueHandle<ComTraits<Interface>>;

inline WindowDc BorrowWindowDc(HWND window) noexcept { return WindowDc(GetDC(window), WindowDcTraits{window}); }

}  // namespace korventa
