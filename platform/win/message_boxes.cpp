/*
 * Records each message box in one shared log and answers it at once with the set answer. Both box
 * functions go through show, which appends the record, tells the observer of it and returns the
 * answer. The test controls read or change that same log.
 */
#include "platform/win/message_boxes.h"

#include <utility>

namespace {

struct MessageBoxLog {
    std::vector<platform::MessageBoxRecord> boxes;
    int answer = IDOK;
    platform::MessageBoxObserver observer;
};

// The function-local static is built on first call, so the log exists even when a box is shown
// during another file's static start-up.
MessageBoxLog& log() {
    static MessageBoxLog instance;
    return instance;
}

int show(platform::MessageBoxRecord::Kind kind, HWND owner, LPCWSTR text, LPCWSTR caption,
         UINT type) noexcept {
    try {
        // A null text or caption is recorded as an empty string, as AfxMessageBox's caption always
        // is.
        log().boxes.push_back({kind, owner, text ? text : u"", caption ? caption : u"", type});
        if (log().observer) {
            log().observer(log().boxes.back());
        }
    } catch (...) {
        // A box that cannot be recorded or shown is still answered.
    }
    // The answer is returned even when recording or the observer throws.
    return log().answer;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) noexcept {
    return show(platform::MessageBoxRecord::Kind::windows, owner, text, caption, type);
}

// The help context is ignored.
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

void set_message_box_observer(MessageBoxObserver observer) {
    log().observer = std::move(observer);
}

} // namespace platform
