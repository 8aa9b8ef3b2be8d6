#include <windows.h>

#include <memory>

#include "app/MainForm.h"
#include "app/StartUp.h"
#include "base/SystemLibraries.h"
#include "ui/Application.h"

// The runtime's own entry point, which initialises the C and C++ runtime and calls wWinMain.
#ifdef _MSC_VER
extern "C" int wWinMainCRTStartup();
#define KORVENTA_RUNTIME_ENTRY wWinMainCRTStartup
#else
extern "C" int WinMainCRTStartup();  // mingw-w64's, for -municode too
#define KORVENTA_RUNTIME_ENTRY WinMainCRTStartup
#endif

// The process starts here (the linker's entry option in app/CMakeLists.txt): the DLL search
// is narrowed before the runtime or any constructor runs, while only KERNEL32, USER32, GDI32
// and MSVCRT, KnownDLLs all, are loaded (base/SystemLibraries.h).
extern "C" int KorventaEntry() {
    korventa::RestrictDllSearchToSystem32();
    return KORVENTA_RUNTIME_ENTRY();
}

// The command line is not read; the start-up show request is the one thing heeded.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    korventa::ui::Application application(instance);
    return korventa::RunStartUp(
        application,
        [] { return std::make_unique<korventa::TForm1>(); },
        showCommand);
}
