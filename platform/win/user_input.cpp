/*
 * Acts out a person's input by sending each message the window manager would produce through
 * SendMessageW, so the dialog's handlers have already run when each call returns.
 */
#include "platform/win/user_input.h"

#include "platform/win/window_manager.h"
#include "platform/win/window_records.h"

namespace platform::user_input {

namespace {

// Builds WM_COMMAND as a control does: the control's id in the low word, the notification code in
// the high word and the control's handle in lparam.
void notify_parent(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

} // namespace

void select_item(HWND combo_box, int index) {
    SendMessageW(combo_box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The parent is told only after the selection is set, so its handler reads the new entry.
    notify_parent(combo_box, CBN_SELCHANGE);
}

void click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

void move_slider(HWND trackbar, int position) {
    SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
    // The position is read back after it is set, so the parent gets the clamped value, cut to a
    // word as WM_HSCROLL carries it.
    const auto position_now = static_cast<WORD>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
    const HWND parent = GetParent(trackbar);
    SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position_now),
                 reinterpret_cast<LPARAM>(trackbar));
    SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                 reinterpret_cast<LPARAM>(trackbar));
}

void press_escape(HWND dialog) {
    windows::send_cancel_command(dialog);
}

void press_f1(HWND dialog) {
    const HWND focus = GetFocus();
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    // With no focus the help names the dialog itself, with control id 0.
    help.iCtrlId = focus ? GetDlgCtrlID(focus) : 0;
    help.hItemHandle = focus ? focus : dialog;
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

void close_window(HWND dialog) {
    SendMessageW(dialog, WM_CLOSE, 0, 0);
}

} // namespace platform::user_input
