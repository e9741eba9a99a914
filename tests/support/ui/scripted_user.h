#pragma once

// A scripted user for dialogs that run modally in a test. While it lives it
// is the user of every modal dialog: each dialog that opens takes the first
// script pushed for its template id, and the script drives the dialog as a
// person would. It refuses (RefusedAction) what no person could do: act on
// a hidden or disabled control, on a control the dialog lacks, or on a
// dialog that has ended. A test fails when a refused action goes uncaught,
// when a dialog opens without a script, when a script leaves its dialog
// open (the dialog is then closed with its close box), and when scripts are
// left over at the end.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

namespace dialog_test {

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

using Script = std::function<void(DialogDriver&)>;

class ScriptedUser {
  public:
    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // The script for the next dialog of the template.
    void push(UINT template_id, Script script);
    // The template ids of the dialogs run so far, in order.
    const std::vector<UINT>& dialogs_run() const noexcept { return m_run; }

  private:
    void act_on(HWND dialog);

    std::deque<std::pair<UINT, Script>> m_scripts;
    std::vector<UINT> m_run;
};

} // namespace dialog_test
