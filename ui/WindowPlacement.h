#pragma once
// Where a top-level window opens. At its designed place when all of it, frame included, lies
// within the work area (the screen less the taskbar) of one monitor. Otherwise it is moved, never
// resized, into the work area of the monitor nearest to that place, by the smallest shift: the
// right and bottom edges are pulled in first, then the left and top ones, so that a window larger
// than the work area keeps its top-left corner, and with it the title bar, on the screen.

#include <windows.h>

#include <span>
#include <vector>

namespace korventa::ui {

// designed: the window's outer rectangle at its designed place; workAreas: one per monitor, in any
// order, in virtual-screen coordinates. The result has the designed size. With no work area at all
// the designed rectangle is returned.
RECT PlaceWithinWorkAreas(const RECT& designed, std::span<const RECT> workAreas);

// The work areas of the monitors attached now.
std::vector<RECT> MonitorWorkAreas();

}  // namespace korventa::ui
