// The real Korventa.exe on a screen of a given size and density (tests/app/on-screen.sh): the
// whole window and every button of every page lie within the monitor's work area, and where
// the window fits at its designed place it opens exactly there.
//   KORVENTA_EXPECTED_SCREEN   the screen's size, WIDTHxHEIGHT
//   KORVENTA_EXPECTED_DPI      its density
//   KORVENTA_DESIGNED_FITS     1 when the window fits at its designed place on this screen
//   KORVENTA_WORK_AREA         LEFT,TOP,WIDTH,HEIGHT announced for a taskbar; else the screen

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainFormLayout.h"
#include "catalogue/Catalogue.h"
#include "tests/support/ProgramRun.h"

namespace korventa {
namespace {

using namespace test;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Show(const RECT& r) {
    std::ostringstream text;
    text << '{' << r.left << ',' << r.top << ' ' << r.right - r.left << 'x' << r.bottom - r.top << '}';
    return text.str();
}

bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}
RECT WorkAreaOf(HWND window) { return WorkAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

RECT ScreenRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

std::vector<HWND> ButtonsOf(HWND window) {
    std::vector<HWND> buttons;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) CALLBACK -> BOOL {
            if (ClassName(child) == L"Button") reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

// The window's outer rectangle and every button, hidden pages included, within the work area;
// every button also within the window's client area, so that nothing of it is cut off.
void ExpectAllOnTheWorkArea(HWND window) {
    const RECT work = WorkAreaOf(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_TRUE(Within(outer, work)) << "window " << Show(outer) << " work area " << Show(work);
    EXPECT_TRUE(Within(outer, ScreenRect())) << "window " << Show(outer) << " screen " << Show(ScreenRect());
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const std::vector<HWND> buttons = ButtonsOf(window);
    EXPECT_EQ(buttons.size(), CatalogueEntries().size());
    for (HWND button : buttons) {
        RECT rect{};
        GetWindowRect(button, &rect);
        EXPECT_TRUE(Within(rect, work) && Within(rect, client))
            << ::testing::PrintToString(WindowText(button)) << " at " << Show(rect);
    }
}

TEST(OnThisScreen, IsTheScreenTheTestWasStartedFor) {
    std::ostringstream size;
    size << GetSystemMetrics(SM_CXSCREEN) << 'x' << GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(size.str(), Environment("KORVENTA_EXPECTED_SCREEN"));
    std::ostringstream work;
    const RECT area = WorkAreaOf(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    work << area.left << ',' << area.top << ',' << area.right - area.left << ',' << area.bottom - area.top;
    const std::string announced = Environment("KORVENTA_WORK_AREA");
    EXPECT_EQ(work.str(), announced.empty() ? "0,0," + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ',' +
                                                  std::to_string(GetSystemMetrics(SM_CYSCREEN))
                                            : announced);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(std::to_string(GetDeviceCaps(screen, LOGPIXELSY)), Environment("KORVENTA_EXPECTED_DPI"));
    ReleaseDC(nullptr, screen);
}

TEST(OnThisScreen, TheWholeWindowAndEveryButtonLieWithinTheWorkArea) {
    ProgramRun run(SW_SHOWNORMAL);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.RespondsTo(window));
    ExpectAllOnTheWorkArea(window);

    // Where it fits it stands exactly at its designed place; where it does not, each edge
    // has moved only as far as it had to.
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT work = WorkAreaOf(window);
    std::cout << "The window opens at " << Show(outer) << " on the work area " << Show(work) << '\n';
    const POINT designed = kMainWindowLayout.position;
    const RECT atDesignedPlace{designed.x, designed.y, designed.x + (outer.right - outer.left),
                               designed.y + (outer.bottom - outer.top)};
    ASSERT_EQ(Within(atDesignedPlace, work), Environment("KORVENTA_DESIGNED_FITS") == "1")
        << "the window " << Show(atDesignedPlace) << " on the work area " << Show(work);
    if (Within(atDesignedPlace, work)) {
        EXPECT_EQ(outer.left, designed.x);
        EXPECT_EQ(outer.top, designed.y);
    } else {
        if (atDesignedPlace.right <= work.right)
            EXPECT_EQ(outer.left, designed.x) << "fits across as designed";
        else
            EXPECT_EQ(outer.right, work.right) << "pulled in from the right edge, no further";
        if (atDesignedPlace.bottom <= work.bottom)
            EXPECT_EQ(outer.top, designed.y) << "fits down as designed";
        else
            EXPECT_EQ(outer.bottom, work.bottom) << "pulled up from the bottom edge, no further";
    }
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

// Started minimised, the window comes back on the screen when the user restores it.
TEST(OnThisScreen, StartedMinimisedIsRestoredWithinTheWorkArea) {
    ProgramRun run(SW_SHOWMINNOACTIVE);
    const HWND window = run.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.RespondsTo(window));
    ASSERT_TRUE(IsIconic(window));
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsIconic(window); }));
    ASSERT_TRUE(run.RespondsTo(window));
    ExpectAllOnTheWorkArea(window);
    EXPECT_EQ(run.ExitCodeAfterClose(window), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace korventa
