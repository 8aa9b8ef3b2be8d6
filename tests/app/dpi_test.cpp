// The density the main window is built at on systems older than Windows 10 1607: the later
// functions are hidden from the lookup (as on Windows 7, which has neither) or put in place by
// the test with known answers, and the real main window is built with what the lookup found.
// At 96 dpi and, as dpi_test_144dpi, in a prefix whose screen is 144 dpi (KORVENTA_EXPECTED_DPI).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/MainFormLayout.h"
#include "ui/Dpi.h"

namespace korventa {
namespace {

UINT ExpectedSystemDpi() {
    const char* value = std::getenv("KORVENTA_EXPECTED_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 96u;
}

// Densities no screen of the test prefixes has, so that a window at one of them can only have
// been scaled by what the fake function answered.
constexpr UINT kMonitorDpi = 120;
constexpr UINT kWindowDpi = 168;

UINT WINAPI FakeGetDpiForWindow(HWND window) { return IsWindow(window) ? kWindowDpi : 0; }

HRESULT WINAPI FakeGetDpiForMonitor(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY) {
    if (!monitor || type != 0 /* MDT_EFFECTIVE_DPI */) return E_INVALIDARG;
    *dpiX = *dpiY = kMonitorDpi;
    return S_OK;
}

// What this system offers through the lookup, and what the lookup was asked for.
struct FakeSystem {
    bool hasGetDpiForWindow = false;
    bool hasGetDpiForMonitor = false;
    std::vector<std::string> asked;  // "dll!function"
};
FakeSystem* fakeSystem = nullptr;

FARPROC FakeLookup(const wchar_t* dll, const char* function) {
    std::string name;
    for (const wchar_t* c = dll; *c; ++c) name += static_cast<char>(*c);
    fakeSystem->asked.push_back(name + "!" + function);
    if (fakeSystem->hasGetDpiForWindow && _wcsicmp(dll, L"user32.dll") == 0 && std::strcmp(function, "GetDpiForWindow") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeGetDpiForWindow));
    if (fakeSystem->hasGetDpiForMonitor && _wcsicmp(dll, L"shcore.dll") == 0 &&
        std::strcmp(function, "GetDpiForMonitor") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeGetDpiForMonitor));
    return nullptr;
}

struct SystemCase {
    const char* name;
    bool hasGetDpiForWindow;
    bool hasGetDpiForMonitor;
    std::optional<UINT> dpi;  // nothing: the system density of the prefix
    std::vector<std::string> asked;
};

std::ostream& operator<<(std::ostream& out, const SystemCase& each) { return out << each.name; }

const SystemCase kSystems[] = {
    {"Windows7_NeitherFunction", false, false, std::nullopt, {"user32.dll!GetDpiForWindow", "shcore.dll!GetDpiForMonitor"}},
    {"Windows81_MonitorDensity", false, true, kMonitorDpi, {"user32.dll!GetDpiForWindow", "shcore.dll!GetDpiForMonitor"}},
    {"Windows10_WindowDensity", true, true, kWindowDpi, {"user32.dll!GetDpiForWindow"}},
};

class OlderWindows : public ::testing::TestWithParam<SystemCase> {
protected:
    void SetUp() override {
        system_.hasGetDpiForWindow = GetParam().hasGetDpiForWindow;
        system_.hasGetDpiForMonitor = GetParam().hasGetDpiForMonitor;
        fakeSystem = &system_;
        functions_ = ui::FindDpiFunctions(FakeLookup);
    }
    void TearDown() override { fakeSystem = nullptr; }

    UINT ExpectedDpi() const { return GetParam().dpi.value_or(ExpectedSystemDpi()); }

    FakeSystem system_;
    ui::DpiFunctions functions_;
};

TEST_P(OlderWindows, LooksUpOnlyWhatItNeedsInOrder) { EXPECT_EQ(system_.asked, GetParam().asked); }

TEST_P(OlderWindows, BuildsTheMainWindowAtTheDensityTheSystemCanTell) {
    const ui::detail::ScopedDpiFunctions asOnThatSystem(functions_);
    const auto form = std::make_unique<TForm1>();
    const UINT dpi = ExpectedDpi();
    EXPECT_EQ(form->Dpi(), dpi);

    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, ui::ScaleToDpi(kMainWindowLayout.clientSize.cx, dpi));
    EXPECT_EQ(client.bottom, ui::ScaleToDpi(kMainWindowLayout.clientSize.cy, dpi));

    RECT tabs{};
    GetWindowRect(form->PageControl1().Handle(), &tabs);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&tabs), 2);
    const RECT expected = ui::ScaleToDpi(kPageControlBounds, dpi);
    EXPECT_EQ(tabs.left, expected.left);
    EXPECT_EQ(tabs.top, expected.top);
    EXPECT_EQ(tabs.right, expected.right);
    EXPECT_EQ(tabs.bottom, expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Systems, OlderWindows, ::testing::ValuesIn(kSystems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemDensity, IsTheScreensAsGdiReportsIt) { EXPECT_EQ(ui::SystemDpi(), ExpectedSystemDpi()); }

// Wine, like Windows 10 1607 and later, has GetDpiForWindow: the real lookup finds it, and
// the forms use what the real lookup found unless a test puts other functions in place.
TEST(SystemLookup, FindsTheFunctionsThisSystemHas) {
    const ui::DpiFunctions& found = ui::SystemDpiFunctions();
    EXPECT_NE(found.getDpiForWindow, nullptr);
    EXPECT_EQ(&ui::CurrentDpiFunctions(), &found);
    {
        const ui::DpiFunctions none;
        const ui::detail::ScopedDpiFunctions hidden(none);
        EXPECT_EQ(ui::CurrentDpiFunctions().getDpiForWindow, nullptr);
    }
    EXPECT_EQ(&ui::CurrentDpiFunctions(), &found);
}

}  // namespace
}  // namespace korventa
