// The find box of the real program, driven from the keyboard as a user drives it: Ctrl+F, a
// few characters, Enter; with a real application registered for .xls and .doc that logs what
// the shell is asked to open.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue/Search.h"
#include "store/TemplateStore.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/Text.h"
#include "tests/support/WorkingFolder.h"

namespace korventa {
namespace {

using namespace test;

// The entry whose file name this is, among every entry the find box offers.
const CatalogueEntry& EntryWritingTo(std::wstring_view fileName) {
    for (const CatalogueEntry* entry : SearchableEntries())
        if (entry->targetFileName == fileName) return *entry;
    throw std::invalid_argument("no entry writes that file");
}

// The first window of this class inside the parent, or null.
HWND ChildOfClass(HWND parent, const wchar_t* className) {
    for (HWND child : Descendants(parent))
        if (ClassName(child) == className) return child;
    return nullptr;
}

class FindBoxOfTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // An application the shell started in the folder may still be running there.
        ASSERT_TRUE(WaitUntil([] { return RemoveTree(kWorkingFolder); }));
        ASSERT_TRUE(association_.Registered());
        ASSERT_TRUE(program_.Started());
        window_ = program_.WaitForMainWindow();
        ASSERT_NE(nullptr, window_);
        // Keys go to the window with the focus: the program's, as when the user clicks it.
        SetForegroundWindow(window_);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window_; }));
        // The window gives the focus to its first control once it is active.
        ASSERT_TRUE(WaitUntil([&] { return (startFocus_ = Focus()) != nullptr; }));
    }
    void TearDown() override {
        if (window_) {
            EXPECT_EQ(std::optional<DWORD>(0), program_.ExitCodeAfterClose(window_));
        }
        WaitUntil([] { return RemoveTree(kWorkingFolder); });
    }

    static void Send(std::vector<INPUT> inputs) {
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    static INPUT Key(WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    }
    // Presses the keys together (Ctrl+F is {VK_CONTROL, 'F'}) and lets the program take them.
    void Press(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back(Key(key, false));
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) inputs.push_back(Key(*it, true));
        Send(inputs);
        Settle();
    }
    // Types the text character by character, as a keyboard of any layout would.
    void Type(std::wstring_view text) {
        for (wchar_t c : text) {
            INPUT down{};
            down.type = INPUT_KEYBOARD;
            down.ki.wScan = c;
            down.ki.dwFlags = KEYEVENTF_UNICODE;
            INPUT up = down;
            up.ki.dwFlags |= KEYEVENTF_KEYUP;
            Send({down, up});
        }
        Settle();
    }
    // Gives the program time to take the input: a sent message is answered before queued
    // input is handled, so what a key did is waited for where it shows (Until).
    void Settle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(program_.RespondsTo(window_));
    }
    static bool Until(const std::function<bool()>& condition) { return WaitUntil(condition, std::chrono::seconds(10)); }

    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) ? info.hwndFocus : nullptr;
    }
    HWND Edit() const { return ChildOfClass(window_, L"Edit"); }
    // The edit line's text, asked of the control itself (GetWindowText would not ask another
    // process's window).
    std::wstring Query() const {
        wchar_t text[256] = {};
        SendMessageW(Edit(), WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
        return text;
    }
    HWND List() const { return ChildOfClass(window_, L"ListBox"); }
    bool BoxShown() const { return Edit() && IsWindowVisible(Edit()); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const HWND list = List();
        const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t line[512] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(std::size(line)))
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(Utf8(line));
        }
        return lines;
    }

    // Opens the box with the keys (Ctrl+F is {VK_CONTROL, 'F'}) and types the query into it.
    void Ask(std::initializer_list<WORD> opener, std::wstring_view query) {
        Press(opener);
        ASSERT_TRUE(Until([&] { return BoxShown(); }));
        EXPECT_EQ(Edit(), Focus());
        Type(query);
        ASSERT_TRUE(Until([&] { return Query() == query; }));
    }

    // Ctrl+F, the query, Enter: the entry's file is written as its template, and the shell is
    // asked to open it once.
    void FindAndOpen(std::wstring_view query, std::wstring_view expectedFile) {
        SCOPED_TRACE("query \"" + Utf8(query) + "\"");
        const CatalogueEntry& expected = EntryWritingTo(expectedFile);
        ASSERT_NO_FATAL_FAILURE(Ask({VK_CONTROL, 'F'}, query));
        Press({VK_RETURN});
        const std::wstring path = TargetPath(expected);
        EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
        EXPECT_EQ(std::vector<std::wstring>{std::wstring(expectedFile)}, FolderListing());
        const TemplateImage image(expected.resourceName);
        const auto written = ReadWholeFile(path);
        ASSERT_TRUE(written);
        EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), written->begin(), written->end()));
        EXPECT_FALSE(BoxShown()) << "the box closes after an open";
        EXPECT_EQ(nullptr, FindErrorBox(program_.Id()));
    }

    ShellLog shell_;  // before the program starts: it inherits the log's name
    ScopedAssociation association_{HostPath(KORVENTA_SHELL_RECORDER)};
    ProgramRun program_{SW_SHOWNORMAL};
    HWND window_ = nullptr;
    HWND startFocus_ = nullptr;
};

TEST_F(FindBoxOfTheProgram, NumberThenEnterOpensThatRegister) { FindAndOpen(L"2.5", L"НР 2.5 ФНО 300.xls"); }

TEST_F(FindBoxOfTheProgram, FormNumberOpensItsRegister) { FindAndOpen(L"870", L"НР 870.00.xls"); }

TEST_F(FindBoxOfTheProgram, PolicyOf2022IsWrittenUnderItsOwnName) {
    FindAndOpen(L"2022", L"Основной текст Корвента 2022.doc");
}

TEST_F(FindBoxOfTheProgram, EscapeOpensNothingAndGivesTheFocusBack) {
    ASSERT_NO_FATAL_FAILURE(Ask({VK_F3}, L"2.5"));
    EXPECT_EQ("НР № 2.5 — импорт товаров из государств — членов ЕАЭС", Lines().at(0));
    Press({VK_ESCAPE});
    EXPECT_TRUE(Until([&] { return !BoxShown(); }));
    EXPECT_EQ(startFocus_, Focus());
    EXPECT_TRUE(shell_.Requests(0).empty());
    EXPECT_TRUE(FolderListing().empty());
}

TEST_F(FindBoxOfTheProgram, ClickElsewhereClosesTheBox) {
    ASSERT_NO_FATAL_FAILURE(Ask({VK_CONTROL, 'F'}, L"2.5"));
    // A click on the page beside the box, as the mouse gives it.
    HWND page = nullptr;
    for (HWND child = ChildOfClass(ChildOfClass(window_, WC_TABCONTROLW), L"KorventaTabSheet"); child;
         child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) page = child;
    ASSERT_NE(nullptr, page);
    PostMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 300));
    PostMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(4, 300));
    EXPECT_TRUE(Until([&] { return !BoxShown(); }));
    EXPECT_TRUE(shell_.Requests(0).empty());
    EXPECT_TRUE(FolderListing().empty());
}

TEST_F(FindBoxOfTheProgram, NothingFoundAndEnterDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Ask({VK_CONTROL, 'F'}, L"такого нет"));
    EXPECT_EQ(std::vector<std::string>{"Ничего не найдено"}, Lines());
    Press({VK_RETURN});
    EXPECT_TRUE(BoxShown());
    EXPECT_TRUE(shell_.Requests(0).empty());
    EXPECT_TRUE(FolderListing().empty());
}

TEST_F(FindBoxOfTheProgram, DigitTypedOnAButtonStartsTheQuery) {
    // Tab takes the focus from the tab strip to the first button of the first page.
    Press({VK_TAB});
    ASSERT_TRUE(Until([&] { return ClassName(Focus()) == L"Button"; }));
    const HWND button = Focus();
    Type(L"8");
    ASSERT_TRUE(Until([&] { return BoxShown(); }));
    EXPECT_EQ(L"8", Query());
    EXPECT_EQ(Edit(), Focus());
    Press({VK_ESCAPE});
    EXPECT_TRUE(Until([&] { return Focus() == button; }));
}

TEST_F(FindBoxOfTheProgram, DownShowsTheMatchesPageAndButton) {
    const HWND tabs = ChildOfClass(window_, WC_TABCONTROLW);
    ASSERT_EQ(0, SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Ask({VK_CONTROL, 'F'}, L"импорт"));
    Press({VK_DOWN});
    // The first match, "НР № 2.5", is on the third page.
    EXPECT_TRUE(Until([&] { return WindowText(Focus()) == L"НР № 2.5"; }));
    EXPECT_EQ(2, SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    Press({VK_DOWN});
    EXPECT_TRUE(Until([&] { return WindowText(Focus()) == L"НР № 2.6"; }));
    // Typing goes on in the edit line while a button has the focus.
    Type(L" ЕАЭС");
    EXPECT_TRUE(Until([&] { return Query() == L"импорт ЕАЭС"; }));
    EXPECT_EQ(Edit(), Focus());
    // Enter on a match's button presses it.
    Press({VK_DOWN});
    ASSERT_TRUE(Until([&] { return WindowText(Focus()) == L"НР № 2.5"; }));
    Press({VK_RETURN});
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(TargetPath(EntryWritingTo(L"НР 2.5 ФНО 300.xls")))},
              shell_.Requests(1));
    EXPECT_FALSE(BoxShown());
}

}  // namespace
}  // namespace korventa
