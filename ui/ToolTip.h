#pragma once
// The form's tooltip: a standard tooltip control that shows a line of text while the mouse
// rests on a control. Its text is drawn in the form's font, at the form's density, and long
// texts wrap at a width that scales with it.

#include <windows.h>

#include "ui/Form.h"

namespace korventa::ui {

class ToolTip : public Control {
public:
    explicit ToolTip(Form& form);

    // Shows text over target; the tooltip keeps its own copy of the text.
    void Add(const Control& target, const wchar_t* text);

    void ApplyDpi(UINT dpi) override;
};

}  // namespace korventa::ui
