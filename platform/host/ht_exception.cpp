/*
 * Builds host exceptions: the constructor loads the message by id from the module's string
 * resources, converts it to UTF-8 and appends location and detail. Null texts count as empty, and
 * the detail is cut to max_detail_length. Each subclass reports its own severity number.
 */
#include "platform/host/ht_exception.h"

#include "platform/text/utf.h"
#include "platform/win/libraries.h"

namespace {

std::u16string text_or_empty(const char16_t* text) {
    return text ? text : u"";
}

} // namespace

HT_Exception::HT_Exception(HMODULE module, std::uint32_t message_id, const char16_t* location,
                           const char16_t* detail, const char16_t* revision)
    : m_module(module), m_message_id(message_id), m_location(text_or_empty(location)),
      m_detail(text_or_empty(detail).substr(0, max_detail_length)),
      m_revision(text_or_empty(revision)) {
    char16_t message[4096];
    // A failed load returns 0, so the message is empty and what() still holds the bracketed
    // location and detail.
    const int length = LoadStringW(module, message_id, message, 4096);
    m_what = platform::to_utf8(std::u16string_view(message, length > 0 ? length : 0));
    m_what += " [" + platform::to_utf8(m_location) + ": " + platform::to_utf8(m_detail) + "]";
}

void HT_Exception::add_trace(const char16_t* label) {
    if (m_trace_count < max_trace_entries) {
        m_trace[m_trace_count++] = text_or_empty(label);
    }
}

const char* HT_Exception::what() const noexcept {
    return m_what.c_str();
}

int HT_Warning::severity() const noexcept {
    return 1;
}

int HT_Error::severity() const noexcept {
    return 2;
}

int HT_Severe_Error::severity() const noexcept {
    return 4;
}
