# The x86 build: 32-bit Windows, which 64-bit Windows and Windows on ARM64 also run.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
