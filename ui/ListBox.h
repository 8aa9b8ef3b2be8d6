#pragma once
// A list of lines to choose from: one selected at a time, a double click or Enter chooses it.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Form.h"

namespace korventa::ui {

class ListBox : public Control {
public:
    // Created hidden, on the form's client area, above the controls already there.
    ListBox(Form& form, const Bounds& bounds);

    // Replaces the lines; none is selected.
    void SetItems(const std::vector<std::wstring>& items);
    int Count() const;
    // The selected line, or -1.
    int Selected() const;
    void Select(int index);
    // How many lines fit without scrolling.
    int VisibleLines() const;

    void SetOnDoubleClick(std::function<void()> handler) { onDoubleClick_ = std::move(handler); }
    void OnCommand(WORD notification) override;

private:
    std::function<void()> onDoubleClick_;
};

}  // namespace korventa::ui
