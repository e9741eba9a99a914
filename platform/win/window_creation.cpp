// Windows made one by one, and modeless dialogs. Like Windows, they give
// no window rather than throw when memory runs out, and leave nothing half
// made.
#include <new>

#include "platform/win/dialog_template.h"
#include "platform/win/window_manager.h"
#include "platform/win/window_records.h"

using platform::windows::find_window;
using platform::windows::Window;

namespace {

// The dialog manager's procedure for dialogs with a procedure of their own.
LRESULT dialog_manager_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Installed by CreateDialogParamW as the window procedure of its dialogs. When the dialog's
    // own procedure returns nonzero, the message counts as handled and TRUE is returned; every
    // other message goes to DefDlgProcW.
    const Window* record = find_window(dialog);
    const DLGPROC own = record ? record->dialog_procedure : nullptr;
    if (own != nullptr && own(dialog, message, wparam, lparam) != FALSE) {
        return TRUE;
    }
    return DefDlgProcW(dialog, message, wparam, lparam);
}

} // namespace

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    const HWND item = GetDlgItem(dialog, id);
    // FALSE when the dialog has no child with the id or when the text cannot be set.
    return item != nullptr && SetWindowTextW(item, text) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void*) {
    const bool child = (style & WS_CHILD) != 0;
    // Class names given as atoms are refused along with null ones. A child needs a parent that is
    // a known window, while the parent of a top-level window is kept as its owner without being
    // checked.
    if (class_name == nullptr || IS_INTRESOURCE(class_name) ||
        (child && find_window(parent) == nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND handle = nullptr;
    try {
        Window window;
        window.parent = child ? parent : nullptr;
        window.owner = child ? nullptr : parent;
        // For a child the menu argument carries the control id; a top-level window gets id 0.
        window.id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
        window.window_class = class_name;
        window.style = style;
        window.text = window_name ? window_name : u"";
        // The window procedure is looked up from the class name once, at creation.
        window.procedure = platform::windows::class_procedure(window.window_class);
        window.x = x;
        window.y = y;
        window.width = width;
        window.height = height;
        window.instance = instance;
        // The record is filled in locally and handed to add_window only at the end.
        handle = platform::windows::add_window(std::move(window));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Progress bars get their extra setup once the record exists, outside the try.
    if (platform::window_class(handle) == PROGRESS_CLASS) {
        platform::windows::progress_bar_created(handle);
    }
    return handle;
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height,
                  UINT flags) noexcept {
    Window* record = find_window(window);
    if (record == nullptr) {
        return FALSE;
    }
    // Each part changes only when its flag is absent: SWP_NOMOVE keeps x and y, and SWP_NOSIZE
    // keeps the width and height.
    if ((flags & SWP_NOMOVE) == 0) {
        record->x = x;
        record->y = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        record->width = width;
        record->height = height;
    }
    if ((flags & SWP_NOZORDER) == 0) {
        // Only HWND_TOPMOST and HWND_NOTOPMOST change anything; any other insert_after leaves
        // topmost as it was.
        if (insert_after == HWND_TOPMOST) {
            record->topmost = true;
        } else if (insert_after == HWND_NOTOPMOST) {
            record->topmost = false;
        }
    }
    return TRUE;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC procedure,
                        LPARAM init) {
    // Only templates named by an integer resource id are looked up; a string name counts as not
    // found.
    const DialogTemplate* dialog_template =
        IS_INTRESOURCE(template_name)
            ? platform::find_dialog_template(
                  instance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(template_name)))
            : nullptr;
    if (dialog_template == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HWND dialog = nullptr;
    try {
        dialog = platform::create_dialog_window(*dialog_template, owner);
        // The instance and both procedures are set before initialise_dialog, so the dialog's own
        // procedure gets the messages sent while it is set up.
        Window& record = *find_window(dialog);
        record.instance = instance;
        record.dialog_procedure = procedure;
        record.procedure = dialog_manager_procedure;
        platform::initialise_dialog(dialog, init);
    } catch (const std::bad_alloc&) {
        // Destroying the dialog on failure means that no half-made dialog is left behind.
        DestroyWindow(dialog);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    } catch (...) {
        // What the dialog's procedure throws passes on, with the dialog gone.
        DestroyWindow(dialog);
        throw;
    }
    // The dialog's procedure may destroy the dialog while it is set up; then no handle is
    // returned.
    return IsWindow(dialog) ? dialog : nullptr;
}

namespace platform {

WindowPlacement window_placement(HWND window) noexcept {
    const Window* record = find_window(window);
    if (record == nullptr) {
        // An unknown handle gives a value-initialised placement.
        return {};
    }
    return {record->x,       record->y,        record->width, record->height,
            record->topmost, record->instance, record->style};
}

} // namespace platform
