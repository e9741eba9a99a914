/*
 * Keeps every window as a record in one process-wide registry, keyed by handles made up here, and
 * answers the Win32 window calls below from those records. A message goes straight to the record's
 * procedure, which may create or destroy windows, so records are looked up again after each send.
 * Top-level windows are listed in creation order and the last one still there counts as active;
 * focus is stored on each top-level record. A dialog is built by create_dialog_window, started by
 * initialise_dialog, and marked by EndDialog, so that dialog_ended reports it.
 */
#include "platform/win/window_manager.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/code_page.h"
#include "platform/win/window_records.h"

namespace platform::windows {

namespace {

// All records plus the top-level order, in one object that lives for the whole process.
struct Registry {
    std::map<HWND, Window> windows;
    // Top-level windows in the order they were made.
    std::vector<HWND> top_level;
    // Only ever grows, by 4 per window, so handles are not reused: the first window gets 0x10000
    // and the second 0x10004.
    std::uintptr_t next_handle = 0x10000;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

// The record is stored before it is linked into its parent's list or the top-level list. If that
// linking throws, the record is erased again. A parent handle that names no window leaves the
// record stored but listed nowhere.
HWND add_window(Window window) {
    Registry& all = registry();
    const auto handle = reinterpret_cast<HWND>(all.next_handle);
    // Copied before the move below empties the record.
    const HWND parent = window.parent;
    all.windows.emplace(handle, std::move(window));
    // Advanced only after emplace succeeds, so a throwing emplace uses up no handle.
    all.next_handle += 4;
    try {
        if (parent == nullptr) {
            all.top_level.push_back(handle);
        } else if (Window* parent_record = find_window(parent)) {
            parent_record->children.push_back(handle);
        }
    } catch (...) {
        all.windows.erase(handle);
        throw;
    }
    return handle;
}

namespace {

// Climbs parent links until a record has no parent, or its parent is gone, and returns that
// record's handle. For a control under a dialog with no parent, this gives the dialog; a handle
// that names no window gives null.
HWND top_level_of(HWND window) noexcept {
    while (const Window* record = find_window(window)) {
        if (record->parent == nullptr || find_window(record->parent) == nullptr) {
            return window;
        }
        window = record->parent;
    }
    return nullptr;
}

// Unlinks the record from its parent, from every record's focus and from the top-level list, then
// erases it. Its children are left alone, which is why DestroyWindow removes them first.
void forget(HWND window) {
    Registry& all = registry();
    const auto found = all.windows.find(window);
    if (found == all.windows.end()) {
        return;
    }
    if (Window* parent = find_window(found->second.parent)) {
        std::erase(parent->children, window);
    }
    for (auto& [handle, record] : all.windows) {
        if (record.focus == window) {
            record.focus = nullptr;
        }
    }
    std::erase(all.top_level, window);
    all.windows.erase(found);
}

} // namespace

// The pointer points into the std::map node, so it stays valid until that entry is erased.
Window* find_window(HWND window) noexcept {
    auto& windows = registry().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

// Low word IDCANCEL, high word BN_CLICKED; lparam is the dialog's IDCANCEL child, or null when it
// has none.
LRESULT send_cancel_command(HWND dialog) {
    return SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

} // namespace platform::windows

using platform::windows::find_window;
using platform::windows::Window;

BOOL IsWindow(HWND window) noexcept {
    return find_window(window) != nullptr;
}

BOOL DestroyWindow(HWND window) {
    if (find_window(window) == nullptr) {
        return FALSE;
    }
    // Children first, in order; each takes itself off the list.
    while (Window* record = find_window(window)) {
        if (record->children.empty()) {
            break;
        }
        const HWND child = record->children.front();
        // A child that names no window cannot remove itself from the list, so it is removed here;
        // otherwise the loop would never end.
        if (!DestroyWindow(child)) {
            std::erase(find_window(window)->children, child);
        }
    }
    // Both messages are sent while the record still exists, so the procedure can still read it;
    // after forget the handle names nothing.
    SendMessageW(window, WM_DESTROY, 0, 0);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    platform::windows::forget(window);
    return TRUE;
}

HWND GetParent(HWND window) noexcept {
    const Window* record = find_window(window);
    return record ? record->parent : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) noexcept {
    const Window* record = find_window(dialog);
    if (record == nullptr) {
        return nullptr;
    }
    // Children are searched in creation order, so with duplicate ids, such as several IDC_STATIC
    // labels, the first one made wins.
    for (const HWND child : record->children) {
        if (find_window(child)->id == id) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) noexcept {
    const Window* record = find_window(window);
    return record ? record->id : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) noexcept {
    Window* record = find_window(window);
    if (record == nullptr) {
        return FALSE;
    }
    // Returns the earlier disabled state, not success: enabling a window that is already enabled
    // returns FALSE.
    const bool was_disabled = (record->style & WS_DISABLED) != 0;
    record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) noexcept {
    const Window* record = find_window(window);
    return record && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) noexcept {
    Window* record = find_window(window);
    if (record == nullptr) {
        return FALSE;
    }
    const bool was_visible = (record->style & WS_VISIBLE) != 0;
    // Any command other than SW_HIDE shows the window.
    record->style = command == SW_HIDE ? record->style & ~WS_VISIBLE : record->style | WS_VISIBLE;
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) noexcept {
    const Window* record = find_window(window);
    if (record == nullptr) {
        return FALSE;
    }
    // The walk stops at the first parent handle that names no window, so a missing parent does not
    // hide its child.
    for (; record != nullptr; record = find_window(record->parent)) {
        if ((record->style & WS_VISIBLE) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) noexcept {
    const Window* record = find_window(window);
    if (record == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    // Copies at most capacity - 1 units and always adds a terminator. For example, "Cancel" with
    // capacity 4 writes three units and returns 3.
    const std::size_t length =
        std::min(record->text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(record->text.begin(), length, buffer);
    buffer[length] = u'\0';
    return static_cast<int>(length);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const Window* record = find_window(window);
    if (record == nullptr) {
        return 0;
    }
    return record->procedure(window, message, wparam, lparam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(GetDlgItem(dialog, id), message, wparam, lparam);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) noexcept {
    Window* record = find_window(window);
    // A zero value is refused, so a procedure is never set to null through this call.
    if (record == nullptr || index != GWLP_WNDPROC || value == 0) {
        return 0;
    }
    const WNDPROC previous = record->procedure;
    record->procedure = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(previous);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                        LPARAM lparam) {
    return procedure ? procedure(window, message, wparam, lparam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* record = find_window(window);
    if (record != nullptr && message == WM_SETTEXT) {
        const auto text = reinterpret_cast<LPCWSTR>(lparam);
        // A null text clears the window's text instead of failing.
        record->text = text ? text : u"";
        return TRUE;
    }
    // A help request that the window does not answer goes on to the parent
    // of a child window, or to the owner of a top-level window.
    if (record != nullptr && message == WM_HELP) {
        // A parent takes precedence over an owner. TRUE is returned whether or not anything
        // received the request.
        const HWND next = record->parent != nullptr ? record->parent : record->owner;
        if (next != nullptr) {
            SendMessageW(next, WM_HELP, wparam, lparam);
        }
        return TRUE;
    }
    return 0;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Turns the close box into the cancel command that the dialog then sends to itself.
    if (message == WM_CLOSE) {
        return platform::windows::send_cancel_command(dialog);
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

// Focus is stored on the top-level window above the target. A window that names no window gives
// null and changes nothing.
HWND SetFocus(HWND window) noexcept {
    Window* top = find_window(platform::windows::top_level_of(window));
    if (top == nullptr) {
        return nullptr;
    }
    const HWND previous = top->focus;
    top->focus = window;
    return previous;
}

HWND GetFocus() noexcept {
    // Only the active top-level window's focus is reported; focus stored on other top-level
    // windows is ignored.
    const Window* active = find_window(GetActiveWindow());
    return active ? active->focus : nullptr;
}

HWND GetActiveWindow() noexcept {
    const auto& top_level = platform::windows::registry().top_level;
    return top_level.empty() ? nullptr : top_level.back();
}

BOOL EndDialog(HWND dialog, INT_PTR result) noexcept {
    Window* record = find_window(dialog);
    // Only windows of the dialog class can be ended. The record stays until DestroyWindow; only
    // the flag and the result change.
    if (record == nullptr || record->window_class != WC_DIALOG) {
        return FALSE;
    }
    record->ended = true;
    record->result = result;
    return TRUE;
}

namespace platform {

HWND create_dialog_window(const DialogTemplate& dialog_template, HWND owner) {
    Window dialog;
    dialog.window_class = WC_DIALOG;
    dialog.style = WS_VISIBLE;
    dialog.owner = owner;
    dialog.text =
        widened(dialog_template.code_page, dialog_template.caption ? dialog_template.caption : "");
    dialog.procedure = DefDlgProcW;
    dialog.template_id = dialog_template.id;
    // The dialog is added before its controls so that each control can name its handle as parent.
    const HWND handle = windows::add_window(std::move(dialog));
    try {
        for (std::size_t index = 0; index < dialog_template.item_count; ++index) {
            const DialogItemTemplate& item = dialog_template.items[index];
            Window control;
            control.parent = handle;
            control.id = item.id;
            control.window_class = item.window_class;
            control.style = item.style;
            control.text = widened(dialog_template.code_page, item.text ? item.text : "");
            // Each control takes its procedure from its class name, so template items of unknown
            // classes still get one.
            control.procedure = windows::class_procedure(control.window_class);
            windows::add_window(std::move(control));
        }
    } catch (...) {
        // Whole or not at all.
        DestroyWindow(handle);
        throw;
    }
    return handle;
}

void initialise_dialog(HWND dialog, LPARAM init) {
    // A FALSE reply from WM_INITDIALOG leaves focus where the procedure put it.
    if (!SendMessageW(dialog, WM_INITDIALOG, 0, init)) {
        return;
    }
    // Looked up again, because the WM_INITDIALOG handler may have destroyed the dialog.
    const Window* record = windows::find_window(dialog);
    if (record == nullptr) {
        return;
    }
    for (const HWND child : record->children) {
        // IsWindowVisible also checks the dialog itself, so a hidden dialog gets no focus set
        // here.
        if ((windows::find_window(child)->style & WS_TABSTOP) != 0 && IsWindowVisible(child) &&
            IsWindowEnabled(child)) {
            SetFocus(child);
            return;
        }
    }
}

UINT dialog_template_id(HWND dialog) noexcept {
    const Window* record = windows::find_window(dialog);
    return record ? record->template_id : 0;
}

bool dialog_ended(HWND dialog) noexcept {
    const Window* record = windows::find_window(dialog);
    // A dialog that is gone counts as ended, so a modal run over a destroyed dialog still stops.
    return record == nullptr || record->ended;
}

std::u16string window_class(HWND window) {
    const Window* record = windows::find_window(window);
    return record ? record->window_class : std::u16string();
}

std::vector<HWND> child_windows(HWND window) {
    const Window* record = windows::find_window(window);
    return record ? record->children : std::vector<HWND>();
}

} // namespace platform
