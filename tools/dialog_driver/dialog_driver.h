#pragma once

// What a person does in a dialog of the window manager and what they see of
// it, control by control. It refuses (RefusedAction) what no person could
// do: act on a hidden or disabled control, on a control the dialog lacks, or
// on a dialog that has ended. The plot confirms the Custom Properties dialog
// through it; tests script their dialogs with it.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

namespace dialog_driver {

class RefusedAction : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class DialogDriver {
  public:
    explicit DialogDriver(HWND dialog) noexcept : m_dialog(dialog) {}

    // What a person does.
    void select(int id, int index);
    void click(int id);
    // Drags the thumb; it stops at the ends of the range.
    void slide(int id, int position);
    void press_f1();
    void press_escape();
    void close_box();

    // What a person sees.
    std::vector<std::u16string> items(int id) const;
    LPARAM item_data(int id, int index) const;
    // The selected index, -1 for none.
    int selected(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    bool checked(int id) const;
    int slider(int id) const;
    std::u16string text(int id) const;
    // The id of the control with the keyboard focus, 0 for none.
    int focus() const;
    bool ended() const;
    HWND window() const noexcept { return m_dialog; }

  private:
    HWND control(int id) const;
    // The control, when a person could act on it.
    HWND usable_control(int id) const;
    void require_open() const;

    HWND m_dialog;
};

} // namespace dialog_driver
