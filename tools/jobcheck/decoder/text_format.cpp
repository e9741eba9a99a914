/*
 * Formats printf-style into a std::string, and on it builds two renderings of bytes: quoted text
 * with \xNN escapes, and blank-separated hexadecimal.
 */
#include "tools/jobcheck/decoder/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace jobcheck {

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The copy is measured because vsnprintf uses up its va_list; the length leaves out the
    // terminator, and a negative length gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // With size()+1 the terminator lands on the one the string keeps after its text.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

std::string quoted_bytes(std::span<const std::uint8_t> bytes) {
    std::string text = "\"";
    for (const std::uint8_t byte : bytes) {
        // A quote (0x22) or backslash (0x5C) comes out as \x22 or \x5C, like bytes outside
        // 0x20..0x7E.
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += format_text("\\x%02X", byte);
        }
    }
    return text + "\"";
}

std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            // A blank goes before every byte but the first: {0x0A, 0xFF} gives "0A FF".
            text += ' ';
        }
        text += format_text("%02X", byte);
    }
    return text;
}

} // namespace jobcheck
