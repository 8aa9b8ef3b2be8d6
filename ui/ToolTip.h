#pragma once
// The form's tooltip: a standard tooltip control that shows a line of text while the mouse
// rests on a control. Its text is drawn in the form's font, at the form's density, and long
// texts wrap at a width that scales with it.
//
// Nothing of it exists until the pointer first comes to one of its controls: start-up and the
// first paint do not pay for a popup window and a subclassed tool per button that most runs
// never show. The tooltip window is made at the first such move, and each control becomes a
// tool at the first move over it.

#include <windows.h>

#include <vector>

#include "ui/Form.h"

namespace korventa::ui {

class ToolTip : public Control {
public:
    explicit ToolTip(Form& form);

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

    void CreateWindowOnce();
    void MakeTool(Tool& tool);

    std::vector<Tool> tools_;
};

}  // namespace korventa::ui
