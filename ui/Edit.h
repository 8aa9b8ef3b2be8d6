#pragma once
// A one-line edit control: the user's typing, with a grey cue while it is empty, and a
// handler that runs after every change of its text.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/Form.h"

namespace korventa::ui {

class Edit : public Control {
public:
    // Created hidden, on the form's client area, above the controls already there.
    Edit(Form& form, const Bounds& bounds, const wchar_t* cue);

    std::wstring Text() const;
    // Replaces the text, with the caret at its end; the change handler runs.
    void SetText(std::wstring_view text);
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

    void OnCommand(WORD notification) override;

private:
    std::function<void()> onChange_;
};

}  // namespace korventa::ui
