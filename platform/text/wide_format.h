#pragma once

// A small printf-like formatter for UTF-16 text. It knows %s (wide text),
// %d, %u, %X, %x and %%; every other '%' sequence, and a conversion whose
// argument is missing or of another kind, is copied literally. That makes
// it safe for patterns that come from outside, such as resource texts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class WideFormatArgument {
  public:
    WideFormatArgument(int value) : m_value(static_cast<std::int64_t>(value)) {}
    WideFormatArgument(long value) : m_value(static_cast<std::int64_t>(value)) {}
    WideFormatArgument(unsigned value) : m_value(static_cast<std::uint64_t>(value)) {}
    WideFormatArgument(unsigned long value) : m_value(static_cast<std::uint64_t>(value)) {}
    WideFormatArgument(const char16_t* text) : m_value(std::u16string_view(text ? text : u"")) {}
    WideFormatArgument(std::u16string_view text) : m_value(text) {}
    WideFormatArgument(const std::u16string& text) : m_value(std::u16string_view(text)) {}

    const std::variant<std::int64_t, std::uint64_t, std::u16string_view>& value() const {
        return m_value;
    }

  private:
    std::variant<std::int64_t, std::uint64_t, std::u16string_view> m_value;
};

std::u16string format_wide(std::u16string_view pattern,
                           std::initializer_list<WideFormatArgument> arguments);

} // namespace platform
