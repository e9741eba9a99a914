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

    // Top-level windows: their owner, the child with the focus; dialogs: their template
    // and how they ended.
    HWND owner = nullptr;
    HWND focus = nullptr;
    UINT template_id = 0;
    bool ended = false;
    INT_PTR result = 0;

    // Combo boxes.
    std::vector<ListItem> items;
    int selection = -1;
    // Check boxes.
    int check = BST_UNCHECKED;
    // Trackbars, as Windows makes them.
    int range_min = 0;
    int range_max = 100;
    int position = 0;
    int tic_frequency = 1;
    int page_size = 20;
};

// The window's record, or null when the handle names no window. A record
// may go whenever a message is sent, so it is looked up again afterwards.
Window* find_window(HWND window) noexcept;

// The command IDCANCEL, as Escape and the close box give it.
LRESULT send_cancel_command(HWND dialog);

// The procedure of a window class (DefWindowProcW for an unknown one).
WNDPROC class_procedure(std::u16string_view window_class) noexcept;

} // namespace platform::windows
