#pragma once
// The form's tooltip: a standard tooltip control that shows a line of text while the mouse
// rests on a control. Its text is drawn in the form's font, at the form's density, and long
// texts wrap at a width that scales with it.
//
// Nothing of it exists until the pointer first comes to one of its controls: start-up and the
// first paint do not pay for a popup window and a subclassed tool per button that most runs
// never show. The tooltip window is made once the program is idle after the first such move
// (which may be the move the window system reports when the window appears under a resting
// pointer), and each control becomes a tool at the first move over it.

#include <windows.h>

#include <vector>

#include "ui/Form.h"

namespace korventa::ui {

class ToolTip : public Control {
public:
    explicit ToolTip(Form& form);
    ~ToolTip() override;

    // Shows text over target once the pointer comes to it; text must outlive the tooltip
    // (the tooltip keeps its own copy only once the tool is made).
    void Add(const Control& target, const wchar_t* text);

    void ApplyDpi(UINT dpi) override;
    void PreviewMouseMove(const MSG& message) override;

private:
    struct Tool {
        HWND target;
        const wchar_t* text;
        bool made;
    };

    // A tip shows only after the pointer has rested for a while, so the popup can wait until
    // no other message does; the move is handed on then.
    bool WaitForIdle(const MSG& move);
    static void CALLBACK IdleTimerElapsed(HWND window, UINT message, UINT_PTR timer, DWORD time) noexcept;
    Tool* UnmadeToolFor(HWND target);
    void TakeMove(const MSG& move);
    void CreateWindowOnce();
    void MakeTool(Tool& tool);

    std::vector<Tool> tools_;
    bool waiting_ = false;
    MSG pendingMove_{};  // the latest move while waiting
};

}  // namespace korventa::ui
