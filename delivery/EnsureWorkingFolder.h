#pragma once
// The working folder is created at start-up and again before every write, so a folder
// removed while the program runs comes back at the next click.

#include "base/WorkingFolder.h"

namespace korventa {

// One level, no parents. Failure is not reported here: the file creation that follows
// reports it with the path the user recognises.
void EnsureWorkingFolder() noexcept;

}  // namespace korventa
