#pragma once
// Where a control stands: position and size in pixels at 96 dpi, relative to its
// parent's client area. The layout tables and the catalogue are written in these.

namespace korventa {

struct Bounds {
    int left, top, width, height;
};

}  // namespace korventa
