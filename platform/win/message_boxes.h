#pragma once

// Message boxes that never block: each box is recorded and answered at once
// (IDOK unless a test sets another answer); an observer, when one is set,
// is told of each box as it is recorded.
#include <functional>
#include <string>
#include <vector>

#include "platform/windows_types.h"

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) noexcept;
// The class library's box: no owner, the application's caption.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_context = 0) noexcept;

namespace platform {

struct MessageBoxRecord {
    enum class Kind { windows, class_library };
    Kind kind;
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
};

// Test controls.
const std::vector<MessageBoxRecord>& message_boxes();
void clear_message_boxes();
void set_message_box_answer(int answer);
// Told of every box from now on; an empty observer tells no one.
using MessageBoxObserver = std::function<void(const MessageBoxRecord&)>;
void set_message_box_observer(MessageBoxObserver observer);

} // namespace platform
