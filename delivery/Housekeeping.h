#pragma once
// The working folder's housekeeping at start-up: what clicks of an earlier run left behind
// when they were killed half-way goes, before the user can click anything.

namespace korventa {

// For every button of the catalogue, removes the leftovers of interrupted clicks under its
// target's temporary names (delivery/TemporaryFiles.h says which files those are). Run once,
// after the main window has created the working folder.
void SweepLeftoverTemporaries() noexcept;

}  // namespace korventa
