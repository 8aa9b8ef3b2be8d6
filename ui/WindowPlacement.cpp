#include "ui/WindowPlacement.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace korventa::ui {
namespace {

bool Contains(const RECT& area, const RECT& rect) {
    return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}

long long OverlapArea(const RECT& a, const RECT& b) {
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

long long SquaredGap(const RECT& a, const RECT& b) {
    const long long across = std::max({0L, b.left - a.right, a.left - b.right});
    const long long down = std::max({0L, b.top - a.bottom, a.top - b.bottom});
    return across * across + down * down;
}

// The monitor Windows itself calls nearest to a rectangle: the one it overlaps most, or, when it
// overlaps none, the closest; on a tie the first.
const RECT& NearestWorkArea(const RECT& designed, std::span<const RECT> workAreas) {
    const RECT* nearest = &workAreas.front();
    for (const RECT& area : workAreas) {
        const long long overlap = OverlapArea(designed, area), nearestOverlap = OverlapArea(designed, *nearest);
        if (overlap > nearestOverlap || (overlap == nearestOverlap && SquaredGap(designed, area) < SquaredGap(designed, *nearest)))
            nearest = &area;
    }
    return *nearest;
}

// One axis: the far edge pulled in first, then the near one, so the start is always inside.
LONG ShiftInto(LONG start, LONG length, LONG low, LONG high) {
    if (start + length > high) start = high - length;
    return std::max(start, low);
}

}  // namespace

RECT PlaceWithinWorkAreas(const RECT& designed, std::span<const RECT> workAreas) {
    if (workAreas.empty()) return designed;
    if (std::ranges::any_of(workAreas, [&](const RECT& area) { return Contains(area, designed); })) return designed;
    const RECT& area = NearestWorkArea(designed, workAreas);
    const LONG width = designed.right - designed.left, height = designed.bottom - designed.top;
    const LONG left = ShiftInto(designed.left, width, area.left, area.right);
    const LONG top = ShiftInto(designed.top, height, area.top, area.bottom);
    return {left, top, left + width, top + height};
}

std::vector<RECT> MonitorWorkAreas() {
    // What the callback throws stops the enumeration there and is thrown again here, outside
    // the system's frames, which no exception may cross.
    struct Enumeration {
        std::vector<RECT> workAreas;
        std::exception_ptr failure;
    } enumeration;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM context) CALLBACK -> BOOL {
            auto& found = *reinterpret_cast<Enumeration*>(context);
            try {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info)) found.workAreas.push_back(info.rcWork);
                return TRUE;
            } catch (...) {
                found.failure = std::current_exception();
                return FALSE;
            }
        },
        reinterpret_cast<LPARAM>(&enumeration));
    if (enumeration.failure) std::rethrow_exception(enumeration.failure);
    return std::move(enumeration.workAreas);
}

}  // namespace korventa::ui
