// Where a window opens, given its designed outer rectangle and the monitors' work areas: the
// screens of common laptops and office monitors (a 40 px taskbar at the bottom) with the main
// window as it comes out at each density, and the monitor layouts a designed place can miss.

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/WindowPlacement.h"

namespace korventa {
namespace {

// The main window's outer size under Wine at 96, 120 and 144 dpi: the client area 592 x 356
// scaled, with the frame and title bar.
constexpr SIZE kAt96{598, 381}, kAt120{746, 475}, kAt144{894, 568};
constexpr POINT kDesigned{556, 404};

RECT At(POINT place, SIZE size) { return {place.x, place.y, place.x + size.cx, place.y + size.cy}; }

// A screen with a 40 px taskbar along its bottom edge.
RECT ScreenWithTaskbar(LONG width, LONG height) { return {0, 0, width, height - 40}; }

struct PlacementCase {
    const char* name;
    RECT designed;
    std::vector<RECT> workAreas;
    POINT expected;  // the outer top-left corner the window opens at
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& each) { return out << each.name; }

std::string Show(const RECT& r) {
    std::ostringstream text;
    text << '{' << r.left << ',' << r.top << ' ' << r.right - r.left << 'x' << r.bottom - r.top << '}';
    return text.str();
}

const PlacementCase kCases[] = {
    // Where it fits, exactly at the designed place.
    {"Screen1920x1080_96dpi", At(kDesigned, kAt96), {ScreenWithTaskbar(1920, 1080)}, kDesigned},
    {"Screen1920x1080_120dpi", At(kDesigned, kAt120), {ScreenWithTaskbar(1920, 1080)}, kDesigned},
    {"Screen1920x1080_144dpi", At(kDesigned, kAt144), {ScreenWithTaskbar(1920, 1080)}, kDesigned},
    {"Screen1600x900_96dpi", At(kDesigned, kAt96), {ScreenWithTaskbar(1600, 900)}, kDesigned},
    // Too low: pulled up until the bottom edge meets the taskbar, not further across.
    {"Screen1366x768_96dpi", At(kDesigned, kAt96), {ScreenWithTaskbar(1366, 768)}, {556, 728 - 381}},
    {"Screen1280x720_96dpi", At(kDesigned, kAt96), {ScreenWithTaskbar(1280, 720)}, {556, 680 - 381}},
    {"Screen1600x900_144dpi", At(kDesigned, kAt144), {ScreenWithTaskbar(1600, 900)}, {556, 860 - 568}},
    {"Screen1366x768_120dpi", At(kDesigned, kAt120), {ScreenWithTaskbar(1366, 768)}, {556, 728 - 475}},
    // Too wide as well: both the right and the bottom edge pulled in.
    {"Screen1024x768_96dpi", At(kDesigned, kAt96), {ScreenWithTaskbar(1024, 768)}, {1024 - 598, 728 - 381}},
    {"Screen1366x768_144dpi", At(kDesigned, kAt144), {ScreenWithTaskbar(1366, 768)}, {1366 - 894, 728 - 568}},
    // Exactly as large as the work area: it fits.
    {"ExactlyTheWorkArea", At({0, 0}, kAt96), {{0, 0, 598, 381}}, {0, 0}},

    // Work areas that do not start at (0, 0).
    {"TaskbarAtTheTop", At(kDesigned, kAt96), {{0, 40, 1366, 768}}, {556, 768 - 381}},
    {"TaskbarOnTheLeft", At(kDesigned, kAt96), {{60, 0, 1920, 1080}}, kDesigned},
    {"PrimaryMonitorNotAtTheOrigin", At(kDesigned, kAt96), {{-200, -100, 1166, 628}}, {556, 628 - 381}},
    {"DesignedPointOnNoMonitor", At(kDesigned, kAt96), {{1920, 0, 3840, 1040}}, {1920, 404}},

    // Several monitors: the designed place fits on a second one; it straddles two and goes to
    // the one it covers most; a second monitor on the left at negative coordinates.
    {"FitsOnTheSecondMonitor", At(kDesigned, kAt96), {{-1280, 0, 0, 984}, {0, 0, 1920, 1040}}, kDesigned},
    {"StraddlesTwoMonitors", At(kDesigned, kAt96), {{1024, 0, 2048, 728}, {0, 0, 1024, 728}}, {1024 - 598, 728 - 381}},
    {"SecondMonitorOnTheLeft", At(kDesigned, kAt96), {{-1280, 0, 0, 984}, {0, 0, 1024, 728}}, {1024 - 598, 728 - 381}},
    {"NearestOfTwoItMisses", At(kDesigned, kAt96), {{-1280, 0, 0, 984}, {1300, -2000, 2580, -1000}},
     {-598, 404}},
    {"OnlyMonitorAtNegativeCoordinates", At(kDesigned, kAt96), {{-1280, -1024, 0, 0}}, {-598, -381}},

    // Larger than any work area: the top-left corner, and with it the title bar, stays on it.
    {"LargerThanTheWorkArea", At(kDesigned, kAt144), {ScreenWithTaskbar(800, 600)}, {0, 0}},
    {"LargerThanTheWorkAreaTaskbarOnTheLeft", At(kDesigned, kAt144), {{60, 0, 800, 600}}, {60, 600 - 568}},
    {"LargerThanEveryMonitor", At(kDesigned, kAt144), {{-800, 0, 0, 560}, {0, 0, 800, 560}}, {0, 0}},

    // No monitor reported at all: left as designed.
    {"NoWorkAreas", At(kDesigned, kAt96), {}, kDesigned},
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, OpensWhereTheRuleSaysWithItsSizeUnchanged) {
    const PlacementCase& each = GetParam();
    const RECT placed = ui::PlaceWithinWorkAreas(each.designed, each.workAreas);
    const RECT expected = At(each.expected, {each.designed.right - each.designed.left,
                                             each.designed.bottom - each.designed.top});
    EXPECT_EQ(Show(placed), Show(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korventa
