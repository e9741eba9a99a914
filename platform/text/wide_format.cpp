/*
 * Formats a pattern in one pass, taking the arguments in order. A recognised conversion whose
 * argument is of a matching kind consumes the next argument. Anything else is copied unchanged
 * without consuming one. convert produces the text for one conversion, and digits produces
 * unsigned digits in any base up to 16.
 */
#include "platform/text/wide_format.h"

namespace platform {
namespace {

std::u16string digits(std::uint64_t value, unsigned base, bool upper) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string reversed;
    // A do-while loop, so that zero still yields "0".
    do {
        reversed += static_cast<char16_t>(symbols[value % base]);
        value /= base;
    } while (value != 0);
    return {reversed.rbegin(), reversed.rend()};
}

// The text for one conversion, or false when the argument does not fit it.
bool convert(char16_t conversion, const WideFormatArgument& argument, std::u16string& out) {
    const auto& value = argument.value();
    if (conversion == u's') {
        if (const auto* text = std::get_if<std::u16string_view>(&value)) {
            out += *text;
            return true;
        }
        return false;
    }
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (const auto* signed_value = std::get_if<std::int64_t>(&value)) {
        negative = *signed_value < 0;
        // Subtracting from 0 as unsigned avoids negating INT64_MIN, whose magnitude 2^63 fits only
        // the unsigned type.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(*signed_value)
                             : static_cast<std::uint64_t>(*signed_value);
    } else if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value)) {
        magnitude = *unsigned_value;
    } else {
        return false;
    }
    switch (conversion) {
    case u'd':
        if (negative) {
            out += u'-';
        }
        out += digits(magnitude, 10, false);
        return true;
    case u'u':
    case u'x':
    case u'X': {
        // Like printf's 32-bit conversions: a negative value shows its
        // two's complement.
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        // Only the low 32 bits of the magnitude are kept. Example: -1 has magnitude 1, so bits
        // becomes 0xFFFFFFFF; %x then prints ffffffff and %u prints 4294967295.
        if (negative) {
            bits = 0u - bits;
        }
        out += digits(bits, conversion == u'u' ? 10 : 16, conversion == u'X');
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::u16string format_wide(std::u16string_view pattern,
                           std::initializer_list<WideFormatArgument> arguments) {
    std::u16string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        // A '%' at the very end has no conversion letter and is copied as it is.
        if (c != u'%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char16_t conversion = pattern[i + 1];
        if (conversion == u'%') {
            out += u'%';
            ++i;
        } else if (next != arguments.end() && convert(conversion, *next, out)) {
            ++next;
            ++i;
        } else {
            // Only the '%' is copied here; the next pass copies the letter, so %q stays %q and no
            // argument is used.
            out += c;
        }
    }
    return out;
}

} // namespace platform
