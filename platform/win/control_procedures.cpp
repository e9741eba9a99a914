// The window procedures of the controls. Changes made by messages never
// notify the parent; only what a person does (a click, user_input.h) does.
#include <algorithm>

#include "platform/win/window_manager.h"
#include "platform/win/window_records.h"

namespace platform::windows {

namespace {

// WPARAM is unsigned, so an index of -1 wraps to a huge value and fails here as well.
bool valid_index(const Window& list, WPARAM index) {
    return index < list.items.size();
}

// The list lives in the window's record: each item is a text plus a data value, and selection is
// an index or -1.
LRESULT combo_box_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* list = find_window(window);
    switch (message) {
    case CB_ADDSTRING: {
        const auto text = reinterpret_cast<LPCWSTR>(lparam);
        list->items.push_back({text ? text : u"", 0});
        // Items are appended and never sorted, so the new index is the last one; an item's data
        // starts at 0.
        return static_cast<LRESULT>(list->items.size() - 1);
    }
    case CB_RESETCONTENT:
        list->items.clear();
        // Clearing also drops the selection, since no index remains valid.
        list->selection = -1;
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(list->items.size());
    case CB_SETITEMDATA:
        if (!valid_index(*list, wparam)) {
            return CB_ERR;
        }
        list->items[wparam].data = lparam;
        return 0;
    case CB_GETITEMDATA:
        return valid_index(*list, wparam) ? list->items[wparam].data : CB_ERR;
    case CB_SETCURSEL:
        // -1 or an index past the end clears the selection and fails.
        list->selection = valid_index(*list, wparam) ? static_cast<int>(wparam) : -1;
        // Example: with three items, CB_SETCURSEL 5 leaves the selection at -1 and returns CB_ERR,
        // while 1 returns 1.
        return list->selection == -1 ? CB_ERR : list->selection;
    case CB_GETCURSEL:
        return list->selection;
    case CB_GETLBTEXTLEN:
        return valid_index(*list, wparam) ? static_cast<LRESULT>(list->items[wparam].text.size())
                                          : CB_ERR;
    case CB_GETLBTEXT: {
        const auto buffer = reinterpret_cast<LPWSTR>(lparam);
        if (!valid_index(*list, wparam) || buffer == nullptr) {
            return CB_ERR;
        }
        const std::u16string& text = list->items[wparam].text;
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = u'\0';
        // The returned length excludes the terminator just written.
        return static_cast<LRESULT>(text.size());
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool is_check_box(const Window& button) {
    // Only the type bits count, so other style flags do not hide a check box.
    const DWORD kind = button.style & BS_TYPEMASK;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

LRESULT button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* button = find_window(window);
    switch (message) {
    case BM_GETCHECK:
        // Any other kind of button reports unchecked, and BM_SETCHECK on it changes nothing.
        return is_check_box(*button) ? button->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (is_check_box(*button)) {
            button->check = static_cast<int>(wparam);
        }
        return 0;
    case BM_CLICK: {
        // A click toggles an automatic check box before its parent hears of it;
        // a plain check box is left to the parent.
        if ((button->style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        }
        const HWND parent = button->parent;
        // The notification is sent, so the parent's handler runs before BM_CLICK returns; the low
        // word carries the id and the high word BN_CLICKED.
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button->id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

int clamped(const Window& trackbar, LPARAM position) {
    // Example: with a range of 0 to 10, 15 becomes 10 and -3 becomes 0.
    return static_cast<int>(std::clamp<LPARAM>(position, trackbar.range_min, trackbar.range_max));
}

// Position, range, tic frequency and page size all live in the window's record; only TBM_SETPOS
// and TBM_SETRANGE clamp the position.
LRESULT trackbar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* trackbar = find_window(window);
    switch (message) {
    case TBM_GETPOS:
        return trackbar->position;
    case TBM_SETPOS:
        trackbar->position = clamped(*trackbar, lparam);
        return 0;
    case TBM_SETRANGE:
        // The range arrives packed, the minimum in the low word and the maximum in the high word,
        // each read as signed 16 bits; MAKELPARAM(-5, 5) gives -5 to 5.
        trackbar->range_min = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam)));
        trackbar->range_max = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam)));
        // The current position is clamped again so it stays inside the new range.
        trackbar->position = clamped(*trackbar, trackbar->position);
        return 0;
    case TBM_GETRANGEMIN:
        return trackbar->range_min;
    case TBM_GETRANGEMAX:
        return trackbar->range_max;
    case TBM_SETTICFREQ:
        trackbar->tic_frequency = static_cast<int>(wparam);
        return 0;
    case TBM_SETPAGESIZE: {
        // Returns the previous page size, as the Windows message does.
        const int previous = trackbar->page_size;
        trackbar->page_size = static_cast<int>(lparam);
        return previous;
    }
    case TBM_GETPAGESIZE:
        return trackbar->page_size;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

// Maps a class name to its procedure by exact comparison; any other class, static controls
// included, gets DefWindowProcW.
WNDPROC class_procedure(std::u16string_view window_class) noexcept {
    if (window_class == WC_COMBOBOX) {
        return combo_box_procedure;
    }
    if (window_class == WC_BUTTON) {
        return button_procedure;
    }
    if (window_class == TRACKBAR_CLASS) {
        return trackbar_procedure;
    }
    if (window_class == PROGRESS_CLASS) {
        return progress_bar_procedure;
    }
    return DefWindowProcW;
}

} // namespace platform::windows
