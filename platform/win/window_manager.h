#pragma once

// The window manager: windows with handles, parents, ids, texts and the
// visible and enabled styles; messages sent to a window's procedure; the
// controls' own procedures (combo box, button, trackbar, static) with the
// documented behaviour of their Windows counterparts; keyboard focus; and
// dialogs made from templates and run modally. Nothing is drawn and nothing
// ever waits for input: what a person would do is done by a dialog user
// (modal_loop.h, user_input.h).
//
// Handles are numbers that are never used again, so a handle of a window
// that is gone names no window.
#include <string>
#include <vector>

#include "platform/win/dialog_template.h"
#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

inline constexpr int GWLP_WNDPROC = -4;

BOOL IsWindow(HWND window) noexcept;
// Destroys the window's children, then the window; each gets WM_DESTROY and
// WM_NCDESTROY first.
BOOL DestroyWindow(HWND window);
HWND GetParent(HWND window) noexcept;
HWND GetDlgItem(HWND dialog, int id) noexcept;
int GetDlgCtrlID(HWND window) noexcept;

// Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable) noexcept;
BOOL IsWindowEnabled(HWND window) noexcept;
// SW_SHOW or SW_HIDE; returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command) noexcept;
// Visible when the window and all its parents have the visible style.
BOOL IsWindowVisible(HWND window) noexcept;

BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) noexcept;
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);

// A window of the class (any name; the controls' classes get their
// procedures), at x, y with the size, in its parent's client area. A child
// (WS_CHILD) takes menu as its control id and needs a parent that is a
// window; null without a class name or with such a parent missing. Nothing
// is drawn; the extended style and param are not kept.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// Moves, sizes and places the window in the z-order, as the flags allow:
// HWND_TOPMOST keeps it above the others, HWND_NOTOPMOST ends that.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height,
                  UINT flags) noexcept;
// A modeless dialog of the module's template (named by its number), owned by
// owner, whose own procedure gets every message before the dialog's default
// handling; WM_INITDIALOG carries init. Null when the module has no such
// template.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC procedure,
                        LPARAM init);

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
// GWLP_WNDPROC only: installs a new procedure and returns the old one.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) noexcept;
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The dialog's default: WM_CLOSE becomes the command IDCANCEL.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Focus is kept per top-level window; GetFocus answers for the active one.
HWND SetFocus(HWND window) noexcept;
HWND GetFocus() noexcept;
// The top-level window made last of those still there.
HWND GetActiveWindow() noexcept;

// Marks the dialog ended with the result; its modal run then returns.
BOOL EndDialog(HWND dialog, INT_PTR result) noexcept;

namespace platform {

// A dialog window of the template, owned by owner, with its controls; its
// procedure is DefDlgProcW until the caller installs another. Texts are
// converted from the template's code page.
HWND create_dialog_window(const DialogTemplate& dialog_template, HWND owner);
// What follows the creation of a dialog: WM_INITDIALOG with init as its
// lparam, and when that returns TRUE the focus on the first visible and
// enabled tab stop.
void initialise_dialog(HWND dialog, LPARAM init = 0);

UINT dialog_template_id(HWND dialog) noexcept;
bool dialog_ended(HWND dialog) noexcept;
// The window class name, empty for a window that is gone.
std::u16string window_class(HWND window);
// The window's children in the order they were made; none for a window
// that is gone.
std::vector<HWND> child_windows(HWND window);

// Where a window lies and what it was made for; all zero for a window that
// is gone.
struct WindowPlacement {
    int x;
    int y;
    int width;
    int height;
    bool topmost;
    HINSTANCE instance;
    DWORD style;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};
WindowPlacement window_placement(HWND window) noexcept;

} // namespace platform
