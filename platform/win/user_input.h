#pragma once

// What the window manager makes of a person's input: the messages a dialog
// and its controls get when someone picks a list entry, clicks, drags a
// slider, presses Escape or F1, or clicks the close box. Whether a person
// could do it at all (a hidden or disabled control) is the caller's to ask.
#include "platform/windows_types.h"

namespace platform::user_input {

// Selects the entry and tells the parent (CBN_SELCHANGE).
void select_item(HWND combo_box, int index);
// BM_CLICK: toggles an automatic check box, then tells the parent (BN_CLICKED).
void click(HWND button);
// Moves the thumb (clamped to the range) and tells the parent (WM_HSCROLL:
// TB_THUMBPOSITION with the position, then TB_ENDTRACK).
void move_slider(HWND trackbar, int position);
// The command IDCANCEL.
void press_escape(HWND dialog);
// WM_HELP about the control with the focus.
void press_f1(HWND dialog);
// WM_CLOSE.
void close_window(HWND dialog);

} // namespace platform::user_input
