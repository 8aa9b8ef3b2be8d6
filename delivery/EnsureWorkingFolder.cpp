/*
 * Creates the working folder, ignoring whether it already exists.
 */
#include "delivery/EnsureWorkingFolder.h"

#include <windows.h>

namespace korventa {

void EnsureWorkingFolder() noexcept { CreateDirectoryW(kWorkingFolder, nullptr); }

}  // namespace korventa
