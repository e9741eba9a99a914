/*
 * Converts text between encodings for the generator. iconv turns UTF-8 source text into
 * native-endian UTF-16. WideCharToMultiByte turns UTF-16 into a build's code page and refuses any
 * character that has no mapping there. has_control_characters screens text for C0 and C1 control
 * codes.
 */
#include "tools/gen_lang/text_convert.h"

#include "platform/code_page.h"

#include <bit>
#include <iconv.h>

namespace gen_lang {

std::optional<std::u16string> utf8_to_utf16(const std::string& utf8) {
    // The native byte order makes the bytes iconv writes line up with the char16_t values of the
    // buffer.
    const char* wide_charset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    iconv_t cd = iconv_open(wide_charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // A UTF-8 sequence never gives more UTF-16 units than it has bytes.
    std::u16string wide(utf8.size(), u'\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* out = reinterpret_cast<char*>(wide.data());
    std::size_t out_left = wide.size() * sizeof(char16_t);
    const std::size_t result = iconv(cd, &in, &in_left, &out, &out_left);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // out_left is the unused tail of the buffer in bytes. For example, "héllo" is 6 bytes and
    // becomes 5 units, leaving 2 bytes, so the string shrinks from 6 to 5.
    wide.resize(wide.size() - out_left / sizeof(char16_t));
    return wide;
}

std::optional<std::string> to_code_page(const std::u16string& text, unsigned code_page) {
    // Empty text is answered here, because a measured size of 0 below is taken as failure.
    if (text.empty()) {
        return std::string();
    }
    const int count = static_cast<int>(text.size());
    // The first call only measures. used_default becomes nonzero when a character had to be
    // replaced by the default character, and that is treated as having no mapping.
    int used_default = 0;
    const int size =
        WideCharToMultiByte(code_page, 0, text.data(), count, nullptr, 0, nullptr, &used_default);
    if (size == 0 || used_default != 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The second call fills the buffer sized by the first.
    WideCharToMultiByte(code_page, 0, text.data(), count, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

bool has_control_characters(const std::u16string& text) {
    for (const char16_t unit : text) {
        // Anything below 0x20, tab included, and the range 0x7F to 0x9F counts as a control
        // character.
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
            return true;
        }
    }
    return false;
}

} // namespace gen_lang
