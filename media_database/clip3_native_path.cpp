#include "media_database/clip3_native_path.h"

#include <cstdint>

namespace {

// Code page 1252 differs from Latin-1 only in 0x80 to 0x9F; the five bytes
// it leaves unassigned stand for the control characters of the same value.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_utf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string clip3NativePath(const char* path) {
    std::string native;
    for (const char* p = path; *p != '\0'; ++p) {
        const auto byte = static_cast<std::uint8_t>(*p);
        if (byte == '\\') {
            native += '/';
        } else if (byte >= 0x80 && byte < 0xA0) {
            append_utf8(native, windows_1252_high[byte - 0x80]);
        } else {
            append_utf8(native, byte);
        }
    }
    return native;
}
