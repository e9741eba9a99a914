#pragma once

// The window manager's record of each window, shared by its parts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

namespace platform::windows {

struct ListItem {
    std::u16string text;
    LPARAM data = 0;
};

struct Window {
    HWND parent = nullptr;
    int id = 0;
    std::u16string window_class;
    DWORD style = 0;
    std::u16string text;
    WNDPROC procedure = nullptr;
    std::vector<HWND> children;
    // Where the window lies (in its parent's client area, in pixels), the
    // module it was made for, and whether it stays above the others.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HINSTANCE instance = nullptr;
    bool topmost = false;

    // Top-level windows: their owner, the child with the focus; dialogs: their template
    // and how they ended.
    HWND owner = nullptr;
    HWND focus = nullptr;
    UINT template_id = 0;
    bool ended = false;
    INT_PTR result = 0;
    // Dialogs made by CreateDialogParamW: the dialog's own procedure.
    DLGPROC dialog_procedure = nullptr;

    // Combo boxes.
    std::vector<ListItem> items;
    int selection = -1;
    // Check boxes.
    int check = BST_UNCHECKED;
    // Trackbars and progress bars, as Windows makes them.
    int range_min = 0;
    int range_max = 100;
    int position = 0;
    int tic_frequency = 1;
    int page_size = 20;
    // Progress bars: the step, and the bar's place among its parent's bars.
    int step = 10;
    int progress_index = 0;
};

// The window's record, or null when the handle names no window. A record
// may go whenever a message is sent, so it is looked up again afterwards.
Window* find_window(HWND window) noexcept;

// The command IDCANCEL, as Escape and the close box give it.
LRESULT send_cancel_command(HWND dialog);

// The procedure of a window class (DefWindowProcW for an unknown one).
WNDPROC class_procedure(std::u16string_view window_class) noexcept;

// The procedure of progress bars (progress_bars.cpp).
LRESULT progress_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Tells the progress-bar observer that the bar was made.
void progress_bar_created(HWND bar);

// Adds a window record and gives its handle (window_manager.cpp).
HWND add_window(Window window);

} // namespace platform::windows
