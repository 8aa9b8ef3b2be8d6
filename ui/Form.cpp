#include "ui/Form.h"

#include "ui/Application.h"
#include "ui/Dpi.h"
#include "ui/WindowPlacement.h"

namespace korventa::ui {
namespace {

// Hands each visible, enabled tab stop under parent to visit in creation order, descending
// into containers, for as long as visit answers true; false when it stopped early.
template <typename Visit>
bool VisitTabStops(HWND parent, const Visit& visit) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
        if ((style & WS_TABSTOP) && !visit(child)) return false;
        if (!VisitTabStops(child, visit)) return false;
    }
    return true;
}

bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

bool IsUserInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        return true;
    }
    return false;
}

// Started by Show. A timer's message comes only when no other message is waiting, paints
// included, and no sooner than its shortest period: by then the program has been idle (which
// is when Windows counts a start-up as done, WaitForInputIdle) with its window painted. Its id
// is the address of this object, so that no timer a derived form starts can be taken for it.
const char kShownTimerTag = 0;
const UINT_PTR kShownTimer = reinterpret_cast<UINT_PTR>(&kShownTimerTag);

}  // namespace

// ---------------------------------------------------------------------------------------

Control::Control(Form& form, Control* parent, const Bounds& bounds, FontChoice font)
    : form_(form), parent_(parent), bounds_(bounds), font_(font) {}

FontStyle Control::EffectiveFontStyle() const noexcept {
    if (!font_.fromParent) return font_.style;
    return parent_ ? parent_->EffectiveFontStyle() : FontStyle::Regular;
}

HWND Control::ParentHandle() const noexcept { return parent_ ? parent_->Handle() : form_.Handle(); }

void Control::ApplyFont() {
    // Redrawn at once only where it is on the screen; a window still hidden is drawn when shown.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font(EffectiveFontStyle())),
                 IsWindowVisible(Handle()));
}

void Control::MoveTo(const Bounds& bounds) {
    bounds_ = bounds;
    ApplyDpi(form_.Dpi());
}

void Control::ApplyDpi(UINT dpi) {
    ApplyFont();
    const RECT place = PlacementAt(dpi);
    SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------

Form::Form(const FormSpec& spec) : spec_(spec) {
    const Application* application = Application::CurrentOrNull();
    RegisterOwnClass(spec.className, 0, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
                     application ? application->Icon() : nullptr, application ? application->SmallIcon() : nullptr);
    const RECT place{spec.position.x, spec.position.y, spec.position.x + spec.clientSize.cx,
                     spec.position.y + spec.clientSize.cy};
    CreateOwn(spec.className, 0, spec.style, spec.caption, place, nullptr, 0);
    // The window exists (hidden) before its size is known: the density is its monitor's,
    // or the system's where Windows cannot tell monitors apart.
    ApplyDpi(WindowDpi(Handle()), spec.position);
}

Form::~Form() {
    // The window and its child windows go first; the control objects and fonts after them.
    if (HWND window = Handle(); window && IsWindow(window)) DestroyWindow(window);
}

void Form::ApplyDpi(UINT dpi, POINT position) {
    dpi_ = dpi ? dpi : 96;
    // The old fonts stay alive until every control has been given the new ones.
    auto previousFonts = std::exchange(fonts_, std::make_unique<FontSet>(spec_.font, dpi_));
    // The frame as the window system draws it now, which for a per-monitor aware window is
    // already at the new density; it may differ from what the system metrics predict.
    RECT outer{}, client{};
    GetWindowRect(Handle(), &outer);
    GetClientRect(Handle(), &client);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(Handle(), nullptr, position.x, position.y, ScaleToDpi(spec_.clientSize.cx, dpi_) + frameWidth,
                 ScaleToDpi(spec_.clientSize.cy, dpi_) + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Creation order: a container is placed before what stands on it.
    for (auto& control : controls_) control->ApplyDpi(dpi_);
}

void Form::PlaceOnScreen() {
    // A move onto a monitor of another density rescales the window (WM_DPICHANGED); it is then
    // placed once more at its new size.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const UINT dpiBefore = dpi_;
        RECT outer{};
        GetWindowRect(Handle(), &outer);
        const RECT designed{spec_.position.x, spec_.position.y, spec_.position.x + (outer.right - outer.left),
                            spec_.position.y + (outer.bottom - outer.top)};
        const RECT placed = PlaceWithinWorkAreas(designed, MonitorWorkAreas());
        SetWindowPos(Handle(), nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (dpi_ == dpiBefore) break;
    }
}

void Form::Show(int showCommand) {
    // Also before a maximised or minimised start: restoring the window brings it back here.
    PlaceOnScreen();
    switch (showCommand) {
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINNOACTIVE:
        ShowWindow(Handle(), showCommand);
        break;
    default:
        ShowWindow(Handle(), SW_SHOWNORMAL);
        break;
    }
    UpdateWindow(Handle());
    // Without a timer the work still gets done, only at once.
    if (!SetTimer(Handle(), kShownTimer, USER_TIMER_MINIMUM, nullptr)) PostMessageW(Handle(), WM_TIMER, kShownTimer, 0);
}

std::vector<HWND> Form::TabStops() const {
    std::vector<HWND> stops;
    VisitTabStops(Handle(), [&stops](HWND stop) {
        stops.push_back(stop);
        return true;
    });
    return stops;
}

HWND Form::FirstTabStopIn(HWND container) {
    // The walk ends at the first one instead of going through every control of the window.
    HWND first = nullptr;
    VisitTabStops(container, [&first](HWND stop) {
        first = stop;
        return false;
    });
    return first;
}

bool Form::PreTranslateMessage(const MSG& message) {
    if (!IsUserInput(message.message) && message.message != WM_MOUSEMOVE) return false;
    if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
    if (message.message == WM_MOUSEMOVE) {
        for (auto& each : controls_) each->PreviewMouseMove(message);
        return false;
    }
    if (PreviewInput(message)) return true;
    if (message.message != WM_KEYDOWN) return false;
    const bool control = IsKeyDown(VK_CONTROL);
    const bool shift = IsKeyDown(VK_SHIFT);
    for (auto& each : controls_)
        if (each->HandleDialogKey(message.wParam, control, shift)) return true;
    if (message.wParam == VK_TAB && !control) {
        MoveFocus(shift);
        return true;
    }
    return false;
}

void Form::MoveFocus(bool backward) {
    const std::vector<HWND> stops = TabStops();
    if (stops.empty()) return;
    const HWND focus = GetFocus();
    size_t index = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus || IsChild(stops[i], focus)) index = i;
    size_t next;
    if (index == stops.size())
        next = backward ? stops.size() - 1 : 0;
    else
        next = backward ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    // Focus moved by the keyboard shows its rectangle.
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(stops[next]);
}

void Form::RestoreFocus() {
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_) && IsWindowVisible(lastFocus_) &&
        IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return;
    }
    // First activation: the first control in the tab order.
    if (const HWND first = FirstTabStopIn(Handle())) SetFocus(first);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kShownTimer) break;
        KillTimer(Handle(), kShownTimer);
        Shown();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            RestoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_DPICHANGED: {
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        ApplyDpi(LOWORD(wParam), {suggested.left, suggested.top});
        return 0;
    }
    case WM_DESTROY:
        if (isMainForm_) PostQuitMessage(0);
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace korventa::ui
