/*
 * Runs a dialog's modal loop headless, without waiting. First the set user, or else a press of the
 * answer button, acts on the dialog once. Then the close box is used, and last EndDialog with
 * IDCANCEL, each step only while the dialog is still open. The result comes from the dialog's
 * window record.
 */
#include "platform/win/modal_loop.h"

#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"
#include "platform/win/window_records.h"

namespace {

struct DialogUsers {
    platform::DialogUser user;
    int answer = IDOK;
};

DialogUsers& users() {
    static DialogUsers instance;
    return instance;
}

void press_answer_button(HWND dialog) {
    const int answer = users().answer;
    // The press is a BN_CLICKED command from the control whose id is the answer: with IDOK, wParam
    // is MAKEWPARAM(IDOK, BN_CLICKED) and lParam is that button's handle from GetDlgItem.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer)));
}

} // namespace

namespace platform {

INT_PTR run_modal_loop(HWND dialog) {
    if (!dialog_ended(dialog)) {
        // A copy: the user may replace itself while it acts.
        const DialogUser user = users().user;
        if (user) {
            user(dialog);
        } else {
            press_answer_button(dialog);
        }
    }
    // Checked again, so a dialog that the user ended keeps its own result.
    if (!dialog_ended(dialog)) {
        user_input::close_window(dialog);
    }
    if (!dialog_ended(dialog)) {
        EndDialog(dialog, IDCANCEL);
    }
    const windows::Window* record = windows::find_window(dialog);
    // With no window record for the dialog, the result is IDCANCEL.
    return record ? record->result : IDCANCEL;
}

void set_dialog_user(DialogUser user) {
    users().user = std::move(user);
}

void set_dialog_answer(int button) noexcept {
    users().answer = button;
}

} // namespace platform
