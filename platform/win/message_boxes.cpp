#include "platform/win/message_boxes.h"

namespace {

struct MessageBoxLog {
    std::vector<platform::MessageBoxRecord> boxes;
    int answer = IDOK;
};

MessageBoxLog& log() {
    static MessageBoxLog instance;
    return instance;
}

int show(platform::MessageBoxRecord::Kind kind, HWND owner, LPCWSTR text, LPCWSTR caption,
         UINT type) noexcept {
    try {
        log().boxes.push_back({kind, owner, text ? text : u"", caption ? caption : u"", type});
    } catch (...) {
        // A box that cannot be recorded is still answered.
    }
    return log().answer;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) noexcept {
    return show(platform::MessageBoxRecord::Kind::windows, owner, text, caption, type);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) noexcept {
    return show(platform::MessageBoxRecord::Kind::class_library, nullptr, text, nullptr, type);
}

namespace platform {

const std::vector<MessageBoxRecord>& message_boxes() {
    return log().boxes;
}

void clear_message_boxes() {
    log().boxes.clear();
}

void set_message_box_answer(int answer) {
    log().answer = answer;
}

} // namespace platform
