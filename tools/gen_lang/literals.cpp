#include "tools/gen_lang/literals.h"

#include <cstdio>

namespace gen_lang {

std::string narrow_literal(const std::string& bytes) {
    std::string literal = "\"";
    for (const char byte : bytes) {
        char escape[8];
        // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending. For
        // example, 0xE9 prints as \xE9 rather than a long negative value.
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
        literal += escape;
    }
    return literal + "\"";
}

std::string wide_literal(const std::u16string& text) {
    std::string literal = "u\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t code_point = text[at];
        if (code_point >= 0xD800 && code_point <= 0xDBFF && at + 1 < text.size()) {
            // A high surrogate followed by another unit is joined with it into one code point. For
            // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is then
            // written as \U0001F600.
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            ++at;
        }
        // The quote and backslash are printable, so they are tested first; otherwise the printable
        // branch would copy them bare and end or break the literal.
        if (code_point == u'"' || code_point == u'\\') {
            literal += '\\';
            literal += static_cast<char>(code_point);
        } else if (code_point >= 0x20 && code_point < 0x7F) {
            literal += static_cast<char>(code_point);
        } else {
            char escape[16];
            if (code_point > 0xFFFF) {
                std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(code_point));
            } else {
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code_point));
            }
            literal += escape;
        }
    }
    return literal + "\"";
}

} // namespace gen_lang
