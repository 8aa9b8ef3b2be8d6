#pragma once
// The working folder's housekeeping at start-up: what clicks of an earlier run left behind
// when they were killed half-way goes, once the main window is on the screen. A click that
// comes first tidies up after its own button itself.

namespace korventa {

// For every button of the catalogue, removes the leftovers of interrupted clicks under its
// target's temporary names (delivery/TemporaryFiles.h says which files those are). Run once,
// after the main window's first paint.
void SweepLeftoverTemporaries() noexcept;

}  // namespace korventa
