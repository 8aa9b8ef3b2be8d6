// The main window built in-process, as the program builds it: layout, fonts and pictures
// at the density of the screen (96 dpi, or what KORVENTA_EXPECTED_DPI says the prefix is
// set to), the keyboard, and the rescaling when the window moves to another density.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "base/UniqueHandle.h"
#include "catalogue/Catalogue.h"
#include "delivery/EnsureWorkingFolder.h"
#include "tests/support/Windows.h"
#include "ui/Application.h"

namespace korventa {
namespace {

using namespace test;

// Reads the density the run expects from the environment and uses 96 when the variable is unset.
// `atoi` turns "144" into 144, but it turns a non-numeric value into 0, which no form density
// matches.
UINT ExpectedDpi() {
    const char* value = std::getenv("KORVENTA_EXPECTED_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 96u;
}

// `GetWindowRect` gives screen coordinates. `MapWindowPoints` from the desktop (nullptr) maps the
// RECT, read as its two corner points, into the parent's client coordinates. The result can then
// be compared with designed bounds, which are relative to the parent.
RECT RectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Scales a designed 96-dpi box with the program's own `ui::ScaleToDpi`, so expected and actual
// rectangles go through identical rounding at any density.
RECT Scaled(int left, int top, int width, int height, UINT dpi) {
    return ui::ScaleToDpi(ui::Bounds{left, top, width, height}, dpi);
}

// Renders a rectangle as `{left,top,width x height}`: RECT{8,8,585,345} gives "{8,8,577x337}".
// Comparing these strings checks all four fields at once and prints both rectangles readably on a
// mismatch.
std::string Show(const RECT& r) {
    std::ostringstream text;
    text << '{' << r.left << ',' << r.top << ',' << r.right - r.left << 'x' << r.bottom - r.top << '}';
    return text.str();
}
// Compares through `Show`, so a failure shows position and size rather than raw right and bottom
// edges.
#define EXPECT_RECT(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

// `WM_GETFONT` yields null when the control draws with the system font. That case is recorded as a
// failure, and a zeroed LOGFONT is returned so the caller's field checks fail instead of reading
// through a null handle.
LOGFONTW FontOf(HWND window) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr) << "no font set";
    if (handle) GetObjectW(handle, sizeof font, &font);
    return font;
}

// True only for an existing non-directory. Any failure of `GetFileAttributesW`, not just a missing
// path, counts as no file.
bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The tooltip window the form owns.
HWND ToolTipOwnedBy(HWND form) {
    // Carries the owner into the enumeration callback and the found window back out through its
    // LPARAM. The callback lambda captures nothing, so that it converts to the function pointer
    // `EnumThreadWindows` needs.
    struct Search {
        HWND owner;
        HWND found;
    } search{form, nullptr};
    // Only top-level windows of the calling thread are enumerated. The form is built in-process on
    // this thread, so its owned tooltip is among them. Returning FALSE stops at the first match,
    // so this yields the first owned tooltip found.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) CALLBACK -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            // TRUE continues the enumeration past windows with another owner or another class.
            if (GetWindow(window, GW_OWNER) != s.owner || ClassName(window) != TOOLTIPS_CLASSW) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One form is built for the whole suite and shared by every test. Tests that change the active
// page, focus or position put them back, and some expectations hold only in declaration order.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Remembered so that teardown removes the working folder only when the suite created it.
        // `RemoveDirectoryW` removes only an empty folder, so files the tests leave behind keep
        // it.
        folderExisted_ = GetFileAttributesW(kWorkingFolder) != INVALID_FILE_ATTRIBUTES;
        // `CreateForm` takes a factory, so the application builds and keeps the form. `form_` is
        // only a non-owning pointer to it, cast back to the `TForm1` the factory made.
        application_ = std::make_unique<ui::Application>(GetModuleHandleW(nullptr));
        application_->CreateForm([] { return std::make_unique<TForm1>(); });
        form_ = static_cast<TForm1*>(application_->MainForm());
        form_->Show(SW_SHOWNORMAL);
        // Sampled right after `Show`, before any message is pumped.
        // `MakesNoTooltipBeforeThePointerComesToAButton` expects null here.
        tooltipAtFirstPaint_ = ToolTipOwnedBy(form_->Handle());
        // The pointer resting on a button as the window appears: the window system reports a
        // move over it among the first paint's messages.
        const MSG move{form_->Buttons()[0]->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {}};
        // Handed straight to `PreTranslateMessage` without posting, so the form sees the move
        // while no message loop has run. (3,3) lies inside the first button's client area.
        form_->PreTranslateMessage(move);
        // Sampled with no pumping in between. Null here shows that the move alone did not build
        // the tooltip.
        tooltipRightAfterTheFirstMove_ = ToolTipOwnedBy(form_->Handle());
        // The result is not checked. If no tooltip ever appears, `toolsOnceIdle_` stays 0 and
        // `MakesTheTooltipOfTheFirstMoveOnlyWhenNothingElseWaits` fails instead.
        Pump([] { return ToolTipOwnedBy(form_->Handle()) != nullptr; });
        // With the tool of the move it waited for: the test's, or a later one the window system
        // reported (a move after it may have made another tool by now).
        if (const HWND tooltip = ToolTipOwnedBy(form_->Handle()))
            toolsOnceIdle_ = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
        // Waits for activation so that keyboard tests start with the form active. A timeout here
        // surfaces later as keys not arriving.
        Pump([] { return GetActiveWindow() == form_->Handle(); });
    }
    // `form_` is cleared before the application that holds the form is destroyed, so no pointer to
    // a destroyed form remains.
    static void TearDownTestSuite() {
        form_ = nullptr;
        application_.reset();
        if (!folderExisted_) RemoveDirectoryW(kWorkingFolder);
    }

    // Runs the event loop until the condition holds (bounded); true when it held.
    static bool Pump(const std::function<bool()>& condition) {
        // Each poll first handles every pending message and then evaluates the condition, so the
        // condition sees the effects of what was just dispatched. `WaitUntil` bounds the wait.
        return WaitUntil([&] {
            application_->ProcessMessages();
            return condition();
        });
    }

    // Sends all key-downs in order, then the key-ups in reverse, so modifiers stay held across the
    // chord. {VK_CONTROL, VK_TAB} becomes Ctrl down, Tab down, Tab up, Ctrl up. `SendInput` feeds
    // the system input stream, so the keys reach the form only while it is in the foreground.
    static void Press(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = *it;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    // Presses the keys and lets the window handle them until the condition holds (bounded).
    static bool PressUntil(std::initializer_list<WORD> keys, const std::function<bool()>& condition) {
        // After the condition holds, one more pass of the loop drains messages still queued from
        // the press, such as later key-ups, before the next press is sent.
        Press(keys);
        const bool held = Pump(condition);
        application_->ProcessMessages();
        return held;
    }
    static HWND PressAndSettle(std::initializer_list<WORD> keys, HWND expectedFocus) {
        // Returns the focus actually reached even after a timeout, so the caller's `ASSERT_EQ`
        // prints the window that did take the focus.
        PressUntil(keys, [&] { return GetFocus() == expectedFocus; });
        return GetFocus();
    }
    // For keys whose effect is that nothing happens: the keys have been taken from the queue
    // once the key-up of the last one is no longer pending.
    static void PressAndIdle(std::initializer_list<WORD> keys) {
        // The high bit of `GetAsyncKeyState` is set while a key is down, so a non-negative value
        // means the last key has been released. `GetQueueStatus(QS_INPUT)` returning zero means no
        // input waits in this thread's queue. Together they say every key of the press has been
        // consumed.
        Press(keys);
        const WORD last = *std::rbegin(keys);
        Pump([&] { return GetAsyncKeyState(last) >= 0 && !GetQueueStatus(QS_INPUT); });
    }

    // Copied out of `TTTOOLINFOW`, whose text pointer aims at a local buffer that ends with the
    // call.
    struct Tool {
        UINT flags;
        std::wstring text;
    };
    // The tooltip's tool for the window once the pointer has moved onto it, as the window
    // system reports such a move; nothing if the form makes none (bounded).
    static std::optional<Tool> ToolOnceThePointerComes(HWND target) {
        // Posted rather than sent, so the move reaches the form only when `Pump` runs the message
        // loop, as a real pointer move would.
        PostMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // A tool made with `TTF_IDISHWND` is identified by its owner window plus the control's
        // handle as `uId`. `TTM_GETTOOLINFOW` looks the tool up by these two fields and returns
        // nonzero only when it exists.
        tool.hwnd = form_->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(target);
        wchar_t text[512] = {};
        tool.lpszText = text;
        HWND tooltip = nullptr;
        // Gives nothing when, within the bound, no tooltip exists or it has no tool for the
        // target.
        if (!Pump([&] {
                tooltip = ToolTipOwnedBy(form_->Handle());
                return tooltip && SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
            }))
            return std::nullopt;
        // The wParam is the buffer size in characters. The text lands in the 512-character `text`
        // buffer that `lpszText` points at.
        SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        return Tool{tool.uFlags, text};
    }

    // Relies on `Buttons()` standing in the order of `CatalogueEntries()`, so index i of one is
    // entry i of the other. The result keeps catalogue order, which the tab-order checks use as
    // the expected order.
    static std::vector<ui::Button*> ButtonsOn(Page page) {
        std::vector<ui::Button*> buttons;
        const auto entries = CatalogueEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].page == page) buttons.push_back(form_->Buttons()[i]);
        return buttons;
    }

    UINT dpi() const { return form_->Dpi(); }
    static TForm1& form() { return *form_; }

    // Static so that all tests share the single form and the tooltip samples taken once in
    // `SetUpTestSuite`.
    static inline std::unique_ptr<ui::Application> application_;
    static inline TForm1* form_ = nullptr;  // the application's main form
    static inline bool folderExisted_ = false;
    static inline HWND tooltipAtFirstPaint_ = nullptr;
    static inline HWND tooltipRightAfterTheFirstMove_ = nullptr;
    static inline int toolsOnceIdle_ = 0;
};

TEST_F(MainWindow, RunsAtTheScreenDensity) { EXPECT_EQ(dpi(), ExpectedDpi()); }

TEST_F(MainWindow, IsAFixedSingleFrameAtItsDesignedPlaceWhereItFits) {
    const HWND window = form().Handle();
    EXPECT_EQ(ClassName(window), L"TForm1");
    EXPECT_EQ(WindowText(window), L"Корвента");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "maximising is not offered";
    EXPECT_FALSE(style & WS_THICKFRAME) << "the frame cannot be resized";
    EXPECT_FALSE(style & WS_POPUP);

    // At its designed place where all of it fits on the work area (at 96 dpi on the session's
    // 1280 x 1024 screen); where it does not (144 dpi), pulled in from the edge it crossed.
    RECT outer{};
    GetWindowRect(window, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Either the window stands at its designed left edge, or it overlaps and its right edge meets
    // the work area's. With an outer width of 610, 556 + 610 = 1166 fits a work area ending at
    // 1280, so left must be 556.
    if (556 + (outer.right - outer.left) <= work.right)
        EXPECT_EQ(outer.left, 556);
    else
        EXPECT_EQ(outer.right, work.right);
    if (404 + (outer.bottom - outer.top) <= work.bottom)
        EXPECT_EQ(outer.top, 404);
    else
        EXPECT_EQ(outer.bottom, work.bottom);
    // At 96 dpi the designed place is required outright, so being pulled to an edge at that
    // density also fails.
    if (dpi() == 96) {
        EXPECT_EQ(outer.left, 556);
        EXPECT_EQ(outer.top, 404);
    }
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, ui::ScaleToDpi(592, dpi()));
    EXPECT_EQ(client.bottom, ui::ScaleToDpi(356, dpi()));

    // A class brush given as a system-colour index plus one paints with that system colour, here
    // the button face.
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1) << "button-face background";
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0) << "the program icon";
}

TEST_F(MainWindow, HasOnePageControlWithFiveBoldTabs) {
    int tabControls = 0;
    // `EnumChildWindows` visits descendants at every depth, so a tab control nested inside a page
    // would also be counted.
    EnumChildWindows(
        form().Handle(),
        [](HWND child, LPARAM count) CALLBACK -> BOOL {
            if (ClassName(child) == WC_TABCONTROLW) ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tabControls));
    EXPECT_EQ(tabControls, 1);

    const HWND tabs = form().PageControl1().Handle();
    EXPECT_EQ(GetParent(tabs), form().Handle());
    EXPECT_RECT(RectIn(tabs, form().Handle()), Scaled(8, 8, 577, 337, dpi()));
    // `GW_CHILD` gives the top of the children's z-order, which is where keyboard navigation among
    // them begins.
    EXPECT_EQ(GetWindow(form().Handle(), GW_CHILD), tabs) << "first in the window's tab order";

    const LOGFONTW font = FontOf(tabs);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    // A negative `lfHeight` specifies character height rather than cell height, scaled from the
    // designed 11 like every other size.
    EXPECT_EQ(font.lfHeight, -ui::ScaleToDpi(11, dpi()));
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");

    const wchar_t* captions[] = {L"Корвента", L"НР 100", L"НР 300", L"Другие НР", L"НР 100.10"};
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        // `TCIF_IMAGE` in the mask makes the control fill `iImage`, where -1 means no picture.
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, captions[i]);
        EXPECT_EQ(item.iImage, -1) << "tabs show no pictures";
    }
}

TEST_F(MainWindow, PagesFillThePageControlAndCarryTheirFonts) {
    const struct {
        Page page;
        ui::FontStyle font;
    } pages[] = {{Page::TabSheet1, ui::FontStyle::Regular},
                 {Page::TabSheet2, ui::FontStyle::Bold},
                 {Page::TabSheet3, ui::FontStyle::Regular},
                 {Page::TabSheet4, ui::FontStyle::Regular},
                 {Page::TabSheet6, ui::FontStyle::Bold}};
    // Position i in `pages` is the sheet's index in the page control, checked below through
    // `Page(i)`.
    ASSERT_EQ(form().PageControl1().PageCount(), 5);
    for (int i = 0; i < 5; ++i) {
        ui::TabSheet& sheet = form().Sheet(pages[i].page);
        EXPECT_EQ(&form().PageControl1().Page(i), &sheet);
        EXPECT_EQ(GetParent(sheet.Handle()), form().PageControl1().Handle());
        // Every sheet must cover exactly the page control's `PageArea`, so all pages share one
        // area whichever is shown.
        EXPECT_RECT(RectIn(sheet.Handle(), form().PageControl1().Handle()), form().PageControl1().PageArea());
        EXPECT_EQ(sheet.EffectiveFontStyle(), pages[i].font) << "page " << i + 1;
    }
    RECT area = form().PageControl1().PageArea();
    EXPECT_GE(area.bottom - area.top, ui::ScaleToDpi(256 + 25, dpi())) << "the lowest buttons fit";
    EXPECT_GE(area.right - area.left, ui::ScaleToDpi(553, dpi())) << "the cover fits";
}

TEST_F(MainWindow, EveryCatalogueEntryIsARegularButtonOnItsPageInTabOrder) {
    const auto entries = CatalogueEntries();
    // Equal sizes make index i pair entry i with button i for the rest of this test and for
    // `ButtonsOn`.
    ASSERT_EQ(form().Buttons().size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        const HWND button = form().Buttons()[i]->Handle();
        SCOPED_TRACE(std::wstring(entry.controlName));
        EXPECT_EQ(WindowText(button), entry.caption);
        EXPECT_EQ(GetParent(button), form().Sheet(entry.page).Handle());
        EXPECT_RECT(RectIn(button, GetParent(button)),
                    Scaled(entry.bounds.left, entry.bounds.top, entry.bounds.width, entry.bounds.height, dpi()));
        const LONG style = GetWindowLongW(button, GWL_STYLE);
        // `BS_TYPEMASK` isolates the button type. A `BS_DEFPUSHBUTTON` would fail here, so no
        // button takes Enter for itself.
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "never the default button";
        EXPECT_TRUE(style & WS_TABSTOP);
        EXPECT_TRUE(style & WS_VISIBLE);
        EXPECT_FALSE(style & WS_DISABLED);
        // `IDOK` and `IDCANCEL` are 1 and 2, the command ids dialog-style keyboard handling sends
        // for Enter and Escape. Ids of 1000 and up keep those keys from pressing a button by id.
        EXPECT_GE(GetDlgCtrlID(button), 1000) << "well away from IDOK and IDCANCEL";
        const LOGFONTW font = FontOf(button);
        EXPECT_EQ(font.lfWeight, FW_NORMAL) << "no button shows bold";
        EXPECT_EQ(font.lfHeight, -ui::ScaleToDpi(11, dpi()));
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    }
    // Creation order is the tab order: the page's windows stand in the order of its table.
    for (Page page : {Page::TabSheet1, Page::TabSheet2, Page::TabSheet3, Page::TabSheet4, Page::TabSheet6}) {
        std::vector<HWND> created;
        // Walks the sheet's children in z-order, keeping only the Button class, so the cover
        // picture does not enter the comparison.
        for (HWND child = GetWindow(form().Sheet(page).Handle(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            if (ClassName(child) == L"Button") created.push_back(child);
        std::vector<HWND> expected;
        for (ui::Button* button : ButtonsOn(page)) expected.push_back(button->Handle());
        EXPECT_EQ(created, expected) << "page " << static_cast<int>(page) + 1;
    }
}

TEST_F(MainWindow, CoverPicturesStandOnTheFirstThirdAndFourthPageOnly) {
    for (Page page : {Page::TabSheet1, Page::TabSheet2, Page::TabSheet3, Page::TabSheet4, Page::TabSheet6}) {
        ui::Picture* cover = form().Cover(page);
        // Only TabSheet1, TabSheet3 and TabSheet4 carry a cover. The `ASSERT` stops before a null
        // cover is used.
        const bool shows = page == Page::TabSheet1 || page == Page::TabSheet3 || page == Page::TabSheet4;
        ASSERT_EQ(cover != nullptr, shows) << "page " << static_cast<int>(page) + 1;
        if (!cover) continue;
        EXPECT_EQ(GetParent(cover->Handle()), form().Sheet(page).Handle());
        EXPECT_RECT(RectIn(cover->Handle(), GetParent(cover->Handle())), Scaled(392, 16, 161, 225, dpi()));
        for (ui::Button* button : ButtonsOn(page)) {
            RECT overlap{}, a = RectIn(button->Handle(), GetParent(button->Handle())),
                            b = RectIn(cover->Handle(), GetParent(cover->Handle()));
            // `IntersectRect` returns nonzero when the two rectangles share any pixel. Both are in
            // the same page's coordinates.
            EXPECT_FALSE(IntersectRect(&overlap, &a, &b)) << "no button reaches the picture";
        }
    }
}

TEST_F(MainWindow, CoverIsDecodedWhenFirstDrawnAndOnlyThen) {
    form().PageControl1().SetActivePage(0);
    // `UpdateWindow` paints synchronously, and the page is shown for the first time here, so
    // decoding has to follow from that first paint.
    UpdateWindow(form().Handle());
    Pump([] { return form().Cover(Page::TabSheet1)->IsDecoded(); });
    EXPECT_TRUE(form().Cover(Page::TabSheet1)->IsDecoded());
    // The decoded image is 438 by 623, while its box is 161 by 225 at 96 dpi scaling. The corner
    // checks below therefore show the picture scaled to the box.
    EXPECT_EQ(form().Cover(Page::TabSheet1)->ImageSize().cx, 438);
    EXPECT_EQ(form().Cover(Page::TabSheet1)->ImageSize().cy, 623);
    // The form is shared, so this holds only while no earlier test in the suite has shown
    // TabSheet4.
    EXPECT_FALSE(form().Cover(Page::TabSheet4)->IsDecoded()) << "a page never shown never decodes its picture";

    // The picture fills its box to the last pixel, and nothing beyond it. The window is
    // moved to the screen's corner, where nothing else stands over it.
    RECT placed{};
    GetWindowRect(form().Handle(), &placed);
    // Moved to the screen's corner with size, z-order and activation left as they were, so the
    // pixels read below are the form's own.
    SetWindowPos(form().Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(form().Handle());
    const HWND cover = form().Cover(Page::TabSheet1)->Handle();
    RECT box{};
    GetClientRect(cover, &box);
    const WindowDc coverDc = BorrowWindowDc(cover);
    const WindowDc pageDc = BorrowWindowDc(GetParent(cover));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (POINT corner : {POINT{0, 0}, POINT{box.right - 1, 0}, POINT{0, box.bottom - 1},
                         POINT{box.right - 1, box.bottom - 1}}) {
        // `GetPixel` returns `CLR_INVALID` for a point outside the DC's visible region, so each
        // corner must be on screen and not button face.
        const COLORREF pixel = GetPixel(coverDc.Get(), corner.x, corner.y);
        EXPECT_NE(pixel, CLR_INVALID);
        EXPECT_NE(pixel, face) << corner.x << "," << corner.y;
    }
    RECT onPage = RectIn(cover, GetParent(cover));
    // RECT right and bottom are exclusive, so (right, bottom) is the first page pixel diagonally
    // past the box and must be plain face colour.
    EXPECT_EQ(GetPixel(pageDc.Get(), onPage.right, onPage.bottom), face) << "just outside the box";
    // Puts the form back where it was, so later tests see the original placement.
    SetWindowPos(form().Handle(), nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Index 3 is TabSheet4. Showing it must decode its picture. The first page is then restored
    // and drained, so later tests start there.
    form().PageControl1().SetActivePage(3);
    Pump([] { return form().Cover(Page::TabSheet4)->IsDecoded(); });
    EXPECT_TRUE(form().Cover(Page::TabSheet4)->IsDecoded());
    form().PageControl1().SetActivePage(0);
    application_->ProcessMessages();
}

TEST_F(MainWindow, KeyboardMovesThroughTheActivePageAndChangesPages) {
    ui::PageControl& pages = form().PageControl1();
    const HWND tabs = pages.Handle();
    pages.SetActivePage(0);
    // `SendInput` keys go to the foreground window, so the form is activated first and the focus
    // put on the tab strip.
    SetForegroundWindow(form().Handle());
    Pump([&] { return GetActiveWindow() == form().Handle(); });
    SetFocus(tabs);

    // Tab goes through the page's buttons in tab order and back to the tab strip; on
    // "НР 100" and "Другие НР" that order is not the columns' order.
    for (Page page : {Page::TabSheet1, Page::TabSheet2, Page::TabSheet4}) {
        SCOPED_TRACE(::testing::Message() << "page " << static_cast<int>(page) + 1);
        const int index = static_cast<int>(page);
        // Ctrl+Tab steps one page at a time until the wanted index, with at most `kPageCount`
        // steps. Each step waits until the active index changes.
        for (int steps = 0; pages.ActivePageIndex() != index && steps < kPageCount; ++steps) {
            const int from = pages.ActivePageIndex();
            ASSERT_TRUE(PressUntil({VK_CONTROL, VK_TAB}, [&] { return pages.ActivePageIndex() != from; }));
        }
        ASSERT_EQ(pages.ActivePageIndex(), index);
        // Tab from the tab strip must visit the page's buttons in catalogue order, then return to
        // the strip.
        for (ui::Button* button : ButtonsOn(page))
            ASSERT_EQ(PressAndSettle({VK_TAB}, button->Handle()), button->Handle()) << WindowText(button->Handle());
        EXPECT_EQ(PressAndSettle({VK_TAB}, tabs), tabs);
        const HWND last = ButtonsOn(page).back()->Handle();
        // From the tab strip, Shift+Tab goes back to the page's last button.
        EXPECT_EQ(PressAndSettle({VK_SHIFT, VK_TAB}, last), last) << "Shift+Tab goes back";
        EXPECT_EQ(PressAndSettle({VK_TAB}, tabs), tabs);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab wrap around at both ends.
    pages.SetActivePage(0);
    // From page 0, Ctrl+Shift+Tab wraps to index 4.
    PressUntil({VK_CONTROL, VK_SHIFT, VK_TAB}, [&] { return pages.ActivePageIndex() != 0; });
    EXPECT_EQ(pages.ActivePageIndex(), 4) << "from the first page back to TabSheet6";
    EXPECT_TRUE(IsWindowVisible(form().Sheet(Page::TabSheet6).Handle()));
    EXPECT_FALSE(IsWindowVisible(form().Sheet(Page::TabSheet1).Handle()));
    PressUntil({VK_CONTROL, VK_TAB}, [&] { return pages.ActivePageIndex() != 4; });
    EXPECT_EQ(pages.ActivePageIndex(), 0) << "from TabSheet6 on to the first page";
    EXPECT_TRUE(IsWindowVisible(form().Sheet(Page::TabSheet1).Handle()));
    // Starting at 0, five Ctrl+Tab presses must pass 1, 2, 3, 4 and wrap back to 0.
    for (int expected : {1, 2, 3, 4, 0})
        EXPECT_TRUE(PressUntil({VK_CONTROL, VK_TAB}, [&] { return pages.ActivePageIndex() == expected; }))
            << "page " << expected + 1;
    EXPECT_EQ(GetFocus(), tabs) << "the tab strip keeps the focus";

    // The focus does not stay behind on a page that goes out of sight.
    const HWND first = ButtonsOn(Page::TabSheet1).front()->Handle();
    // With a button of page 1 focused, Ctrl+Tab must move the focus to the first button of page 2
    // rather than leave it on a hidden window.
    SetFocus(first);
    PressUntil({VK_CONTROL, VK_TAB}, [&] { return pages.ActivePageIndex() == 1; });
    EXPECT_EQ(GetFocus(), ButtonsOn(Page::TabSheet2).front()->Handle());
    pages.SetActivePage(0);
    SetFocus(tabs);
}

TEST_F(MainWindow, EnterAndSpacePressTheFocusedButtonEscapeNothing) {
    const CatalogueEntry& order = CatalogueEntries()[0];
    ASSERT_STREQ(order.caption, L"Приказ");
    const std::wstring target = TargetPath(order);
    const HWND button = form().Buttons()[0]->Handle();
    form().PageControl1().SetActivePage(0);
    // Deleted first so that the file appearing afterwards proves a press wrote it. A file already
    // missing is fine.
    DeleteFileW(target.c_str());
    SetFocus(button);

    // Escape should leave no visible effect, so `PressAndIdle` waits until the keys are consumed
    // before looking. `FindErrorBox` checks that no error box opened in this process.
    PressAndIdle({VK_ESCAPE});
    EXPECT_FALSE(IsFile(target)) << "Escape presses nothing";
    EXPECT_EQ(FindErrorBox(GetCurrentProcessId()), nullptr);

    // Each press must write the target. Deleting it between Enter and Space keeps the two presses
    // apart.
    EXPECT_TRUE(PressUntil({VK_RETURN}, [&] { return IsFile(target); })) << "Enter presses the focused button";
    DeleteFileW(target.c_str());

    EXPECT_TRUE(PressUntil({VK_SPACE}, [&] { return IsFile(target); })) << "Space presses the focused button";
    DeleteFileW(target.c_str());
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(MainWindow, RescalesWhenMovedToAnotherDensity) {
    const UINT original = dpi();
    // Switches to the other density and back, so later tests see the original. From 96 the targets
    // are 144, then 96.
    const UINT other = original == 96 ? 144 : 96;  // a size that still fits the screen
    for (UINT target : {other, original}) {
        SCOPED_TRACE(::testing::Message() << "dpi " << target);
        // The suggested rectangle is only 100 by 100. The client-size checks therefore pass only
        // if the form sizes itself from its designed 592 by 356.
        RECT suggested{556, 404, 556 + 100, 404 + 100};
        // Sent synchronously, so the new layout is complete on return. The low and high words of
        // wParam carry the x and y densities.
        SendMessageW(form().Handle(), WM_DPICHANGED, MAKEWPARAM(target, target), reinterpret_cast<LPARAM>(&suggested));
        RECT client{};
        GetClientRect(form().Handle(), &client);
        EXPECT_EQ(client.right, ui::ScaleToDpi(592, target));
        EXPECT_EQ(client.bottom, ui::ScaleToDpi(356, target));
        EXPECT_RECT(RectIn(form().PageControl1().Handle(), form().Handle()), Scaled(8, 8, 577, 337, target));
        EXPECT_EQ(FontOf(form().PageControl1().Handle()).lfHeight, -ui::ScaleToDpi(11, target));
        const HWND last = form().Buttons().back()->Handle();  // Button44 on TabSheet6
        EXPECT_RECT(RectIn(last, GetParent(last)), Scaled(416, 144, 81, 25, target));
        EXPECT_EQ(FontOf(last).lfHeight, -ui::ScaleToDpi(11, target));
        ui::Picture& cover = *form().Cover(Page::TabSheet3);
        EXPECT_RECT(RectIn(cover.Handle(), GetParent(cover.Handle())), Scaled(392, 16, 161, 225, target));
        EXPECT_RECT(RectIn(form().Sheet(Page::TabSheet2).Handle(), form().PageControl1().Handle()),
                    form().PageControl1().PageArea());
    }
}

// The first paint does not wait for tooltips: none exists until the pointer comes.
TEST_F(MainWindow, MakesNoTooltipBeforeThePointerComesToAButton) { EXPECT_EQ(tooltipAtFirstPaint_, nullptr); }

// Nor does the start-up's end: the first move over a button leaves the tooltip for when no
// other message waits, and the tool of that move is made with it.
TEST_F(MainWindow, MakesTheTooltipOfTheFirstMoveOnlyWhenNothingElseWaits) {
    // Null right after the move shows the tooltip waited for the loop to go idle. At least one
    // tool once idle shows the tool of that move was made with it.
    EXPECT_EQ(tooltipRightAfterTheFirstMove_, nullptr);
    EXPECT_GE(toolsOnceIdle_, 1);
}

TEST_F(MainWindow, EveryButtonHasATooltipSayingWhatItHandsOutOnceThePointerComes) {
    const auto entries = CatalogueEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(std::wstring(entries[i].controlName));
        const auto tool = ToolOnceThePointerComes(form().Buttons()[i]->Handle());
        ASSERT_TRUE(tool) << "no tool for the button after the pointer came";
        // `TTF_IDISHWND` means the tool's id is the button's handle. `TTF_SUBCLASS` lets the
        // tooltip see the control's mouse messages itself.
        EXPECT_TRUE(tool->flags & TTF_IDISHWND);
        EXPECT_TRUE(tool->flags & TTF_SUBCLASS) << "the tooltip does not follow the pointer itself";
        EXPECT_EQ(tool->text, entries[i].tooltip);
    }
    const HWND tooltip = ToolTipOwnedBy(form().Handle());
    ASSERT_NE(tooltip, nullptr);
    // The count must equal the buttons, so repeated moves over a button, including the one made in
    // `SetUpTestSuite`, must not add a second tool.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(entries.size())) << "one tool a button";
    // The window's own face, at the window's density.
    const LOGFONTW font = FontOf(tooltip);
    EXPECT_EQ(font.lfHeight, -ui::ScaleToDpi(11, dpi()));
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    // The maximum tip width is scaled like the font, so long texts wrap at the same designed width
    // at any density.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), ui::ScaleToDpi(400, dpi()));
}

// After the buttons' test, whose count of tools is one a button.
TEST_F(MainWindow, TabStripTooltipSaysHowToFindAForm) {
    // The tab strip's tool is found by its own handle as id, as the buttons' tools are.
    const auto tool = ToolOnceThePointerComes(form().PageControl1().Handle());
    ASSERT_TRUE(tool) << "no tool for the tab strip after the pointer came";
    EXPECT_EQ(L"Ctrl+F — найти бланк", tool->text);
}

}  // namespace
}  // namespace korventa
