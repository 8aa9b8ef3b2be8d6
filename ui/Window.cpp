#include "ui/Window.h"

#include <exception>
#include <unordered_map>

#include "ui/Application.h"
#include "base/Exceptions.h"

namespace korventa::ui {
namespace {

// Our windows and their objects. Kept in the process rather than as a window property:
// every message to one of our windows looks its object up, and a property is a request to
// the window system each time. Only the thread that runs the windows touches it.
std::unordered_map<HWND, Window*>& Objects() {
    static std::unordered_map<HWND, Window*> objects;
    return objects;
}

}  // namespace

RECT ScaleToDpi(const Bounds& bounds, UINT dpi) {
    const int left = ScaleToDpi(bounds.left, dpi);
    const int top = ScaleToDpi(bounds.top, dpi);
    return {left, top, left + ScaleToDpi(bounds.width, dpi), top + ScaleToDpi(bounds.height, dpi)};
}

Window::~Window() {
    if (!handle_) return;
    const HWND window = handle_;
    const bool stillOurs = IsWindow(window) && FromHandle(window) == this;
    // Detached first: the messages of the destruction must not reach an object that is
    // half destroyed.
    Detach();
    if (stillOurs) DestroyWindow(window);
}

Window* Window::FromHandle(HWND window) noexcept {
    if (!window) return nullptr;
    const auto& objects = Objects();
    const auto found = objects.find(window);
    return found == objects.end() ? nullptr : found->second;
}

void Window::RegisterOwnClass(const wchar_t* className, UINT style, HBRUSH background, HICON icon, HICON smallIcon) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, className, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = &Window::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) throw EOutOfResources(EOutOfResources::Refused::WindowClass);
}

void Window::CreateOwn(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& rect,
                       HWND parent, UINT id) {
    const HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    // WM_NCCREATE attaches the window to this object before any other message of ours.
    if (!CreateWindowExW(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, menu, GetModuleHandleW(nullptr), this))
        throw EOutOfResources(EOutOfResources::Refused::Window);
}

void Window::CreateSystem(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& rect,
                          HWND parent, UINT id) {
    const HWND window = CreateWindowExW(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top, parent,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                        nullptr);
    if (!window) throw EOutOfResources(EOutOfResources::Refused::Window);
    try {
        Attach(window);
    } catch (...) {
        DestroyWindow(window);
        throw;
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Controls are told apart by their handle, never by their id: the dialog keys
        // send the ids 1 and 2 with no control behind them.
        if (Window* control = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr) {
            control->OnCommand(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (Window* control = FromHandle(header.hwndFrom)) return control->OnNotify(header);
        break;
    }
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // A window whose object cannot be recorded is not created (CreateOwn reports it).
        try {
            if (created) created->Attach(window);
        } catch (...) {
            return FALSE;
        }
    }
    Window* self = FromHandle(window);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        self->Detach();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // The event is over; what went wrong is the user's to see, and the program runs on.
        if (GetCapture()) ReleaseCapture();
        Application::HandleEventException(std::current_exception());
        return 0;
    }
}

void Window::Attach(HWND window) {
    Objects()[window] = this;
    handle_ = window;
}

void Window::Detach() noexcept {
    if (handle_) {
        auto& objects = Objects();
        if (const auto found = objects.find(handle_); found != objects.end() && found->second == this)
            objects.erase(found);
    }
    handle_ = nullptr;
}

}  // namespace korventa::ui
