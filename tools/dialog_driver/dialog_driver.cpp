/*
 * Acts on a dialog's controls, found by id, and reads them back. Every action on a control goes
 * through usable_control, which checks in turn that the dialog has not ended, that the control
 * exists, and that it is visible and enabled. A failed check throws RefusedAction, naming the
 * control and the dialog's template id; otherwise the platform's user_input performs the action.
 * Reads only need the control to exist, so they also work on hidden or disabled controls.
 */
#include "tools/dialog_driver/dialog_driver.h"

#include <iterator>

#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"

namespace dialog_driver {

namespace {

// Names a control by its id and the template id the platform reports for the dialog, such as
// "control 1003 of dialog 210".
std::string describe(HWND dialog, int id) {
    return "control " + std::to_string(id) + " of dialog " +
           std::to_string(platform::dialog_template_id(dialog));
}

} // namespace

void DialogDriver::select(int id, int index) {
    const HWND list = usable_control(id);
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    // The index must lie in 0..count-1: a count of 3 accepts 0, 1 and 2, and an empty list refuses
    // every index.
    if (index < 0 || index >= count) {
        throw RefusedAction("no entry " + std::to_string(index) + " in " + describe(m_dialog, id) +
                            ", which holds " + std::to_string(count));
    }
    platform::user_input::select_item(list, index);
}

void DialogDriver::click(int id) {
    platform::user_input::click(usable_control(id));
}

void DialogDriver::slide(int id, int position) {
    platform::user_input::move_slider(usable_control(id), position);
}

// Keys and the close box need only an open dialog, not a usable control.
void DialogDriver::press_f1() {
    require_open();
    platform::user_input::press_f1(m_dialog);
}

void DialogDriver::press_escape() {
    require_open();
    platform::user_input::press_escape(m_dialog);
}

void DialogDriver::close_box() {
    require_open();
    platform::user_input::close_window(m_dialog);
}

std::vector<std::u16string> DialogDriver::items(int id) const {
    const HWND list = control(id);
    std::vector<std::u16string> texts;
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        // CB_GETLBTEXTLEN leaves out the terminator, so one more character is reserved for the
        // null that CB_GETLBTEXT writes; pop_back then drops it.
        std::u16string text(
            static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, index, 0)) + 1, u'\0');
        SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        texts.push_back(std::move(text));
    }
    return texts;
}

// Unlike select, this does not check the index; the combo box's own answer is returned as it
// stands.
LPARAM DialogDriver::item_data(int id, int index) const {
    return SendMessageW(control(id), CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

int DialogDriver::selected(int id) const {
    return static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0));
}

bool DialogDriver::enabled(int id) const {
    return IsWindowEnabled(control(id)) != FALSE;
}

bool DialogDriver::visible(int id) const {
    return IsWindowVisible(control(id)) != FALSE;
}

bool DialogDriver::checked(int id) const {
    return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int DialogDriver::slider(int id) const {
    return static_cast<int>(SendMessageW(control(id), TBM_GETPOS, 0, 0));
}

std::u16string DialogDriver::text(int id) const {
    char16_t buffer[512];
    // GetWindowTextW copies at most 511 characters plus a terminator and returns the count copied,
    // so longer text comes back cut.
    const int length = GetWindowTextW(control(id), buffer, static_cast<int>(std::size(buffer)));
    return std::u16string(buffer, static_cast<std::size_t>(length));
}

int DialogDriver::focus() const {
    const HWND focused = GetFocus();
    // No focus, or focus on a window whose parent is not this dialog, gives 0.
    return focused && GetParent(focused) == m_dialog ? GetDlgCtrlID(focused) : 0;
}

bool DialogDriver::ended() const {
    return platform::dialog_ended(m_dialog);
}

HWND DialogDriver::control(int id) const {
    // Reads and actions both reach controls through here, so an id the dialog lacks throws instead
    // of sending messages to a null handle.
    const HWND found = GetDlgItem(m_dialog, id);
    if (found == nullptr) {
        throw RefusedAction("there is no " + describe(m_dialog, id));
    }
    return found;
}

HWND DialogDriver::usable_control(int id) const {
    // The dialog is checked first, so acting on an ended dialog reports that rather than a missing
    // control.
    require_open();
    const HWND found = control(id);
    // Visibility is checked before the enabled state, so a control that is both hidden and
    // disabled is reported as hidden.
    if (!IsWindowVisible(found)) {
        throw RefusedAction(describe(m_dialog, id) + " is hidden");
    }
    if (!IsWindowEnabled(found)) {
        throw RefusedAction(describe(m_dialog, id) + " is disabled");
    }
    return found;
}

void DialogDriver::require_open() const {
    if (ended()) {
        throw RefusedAction("dialog " + std::to_string(platform::dialog_template_id(m_dialog)) +
                            " has ended");
    }
}

} // namespace dialog_driver
