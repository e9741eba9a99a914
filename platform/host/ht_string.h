/*
 * Wraps a std::u16string so host text can be built from C strings, appended to and compared by
 * value.
 */
#pragma once

// HT_String: the host's string, UTF-16 text.
#include <string>
#include <string_view>

class HT_String {
  public:
    HT_String() = default;
    // A null pointer becomes the empty string, the same rule the assignment from a pointer keeps.
    HT_String(const char16_t* text) : m_text(text ? text : u"") {}
    HT_String(std::u16string text) : m_text(std::move(text)) {}

    HT_String& operator=(const char16_t* text) {
        m_text = text ? text : u"";
        return *this;
    }
    HT_String& operator+=(std::u16string_view text) {
        m_text += text;
        return *this;
    }

    bool is_empty() const noexcept { return m_text.empty(); }
    std::size_t length() const noexcept { return m_text.size(); }
    const char16_t* c_str() const noexcept { return m_text.c_str(); }
    const std::u16string& str() const noexcept { return m_text; }

    // The defaulted equality compares the UTF-16 code units of m_text exactly, with no case or
    // normalisation folding.
    friend bool operator==(const HT_String&, const HT_String&) = default;

  private:
    std::u16string m_text;
};
