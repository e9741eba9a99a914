/*
 * Implements the Windows conversion calls over iconv, between native-endian UTF-16 and the 8-bit
 * charsets that charset_name knows. WideCharToMultiByte and MultiByteToWideChar check their
 * arguments, convert the whole input into a temporary string with encode or decode, and then
 * either report its size or copy it out, turning each failure into a last-error code. encode works
 * one code point at a time with a round-trip check, so a one-way iconv mapping becomes the default
 * character. decode converts in one pass and patches each byte iconv refuses. The process's ANSI
 * code page is a shared atomic that CP_ACP resolves to on every call.
 */
#include "platform/code_page.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows_types.h"

namespace {

// Atomic, so set_ansi_code_page and GetACP may run on different threads without a data race.
std::atomic<unsigned> g_ansi_code_page{1252};

// Naming the host's byte order lets the bytes go straight to and from char16_t buffers, with no
// byte order mark.
constexpr const char* kWideCharset =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kQuestionMark = u'?';

const char* charset_name(unsigned code_page) {
    // CP_ACP is resolved on each call, so a change of the ANSI code page applies to the next
    // conversion; null for any other code page is what callers report as an invalid parameter.
    switch (code_page == CP_ACP ? GetACP() : code_page) {
    case 1252:
        return "CP1252";
    case 932:
        // Not SJIS: glibc's SJIS reads 0x5C as the yen sign, Windows reads a backslash.
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    default:
        return nullptr;
    }
}

bool is_windows_1252(unsigned code_page) {
    return (code_page == CP_ACP ? GetACP() : code_page) == 1252;
}

// The five bytes that code page 1252 leaves unassigned; Windows carries them
// through as the C1 control characters of the same value, iconv refuses them.
bool is_unassigned_1252(unsigned value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

class Iconv {
  public:
    // Throws std::bad_alloc when the converter's set-up runs out of memory;
    // a pair of code pages that has no converter leaves it not ok().
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open gives (iconv_t)-1 on failure, and errno tells running out of memory apart
        // from an unsupported pair; only the former throws.
        if (!ok() && errno == ENOMEM) {
            throw std::bad_alloc();
        }
    }
    ~Iconv() {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in` into `out`; false at the first byte it cannot convert,
    // with `in` and `out` advanced past what was converted.
    bool convert(const char*& in, std::size_t& in_left, char*& out, std::size_t& out_left) {
        // iconv's signature takes a non-const char**; the call only moves the pointer forward and
        // does not write through it.
        char* in_cursor = const_cast<char*>(in);
        // A result of (size_t)-1 leaves errno set: EILSEQ for a refused sequence, EINVAL for one
        // cut off at the end of the input, E2BIG when the output is full.
        const std::size_t result = iconv(cd_, &in_cursor, &in_left, &out, &out_left);
        in = in_cursor;
        return result != static_cast<std::size_t>(-1);
    }

  private:
    iconv_t cd_;
};

// A high surrogate followed by a low one is one code point of two units; a lone surrogate counts
// as one unit, which the round trip then refuses, so it takes the default character.
std::size_t code_point_units(std::u16string_view wide, std::size_t at) {
    const char16_t unit = wide[at];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
        return 2;
    }
    return 1;
}

// Converts one code point and accepts the result only when it converts back to
// the same code point: iconv maps a few characters one way only (the yen sign
// to 0x5C in 932, for instance), which is a best-fit substitution Windows does
// not make without being asked.
std::optional<std::string> encode_code_point(Iconv& to_bytes, Iconv& to_wide,
                                             std::u16string_view code_point) {
    // Room for the bytes of a single code point; a result that does not fit makes the conversion
    // fail and the default character is used.
    char bytes[8];
    const char* in = reinterpret_cast<const char*>(code_point.data());
    std::size_t in_left = code_point.size() * sizeof(char16_t);
    char* out = bytes;
    std::size_t out_left = sizeof bytes;
    if (!to_bytes.convert(in, in_left, out, out_left)) {
        return std::nullopt;
    }
    const std::size_t byte_count = sizeof bytes - out_left;

    char16_t back[4];
    const char* back_in = bytes;
    std::size_t back_in_left = byte_count;
    char* back_out = reinterpret_cast<char*>(back);
    std::size_t back_out_left = sizeof back;
    if (!to_wide.convert(back_in, back_in_left, back_out, back_out_left)) {
        return std::nullopt;
    }
    const std::size_t back_units = (sizeof back - back_out_left) / sizeof(char16_t);
    // For example, in 932 the yen sign U+00A5 gives 0x5C, which converts back to U+005C; the two
    // differ, so the yen sign takes the default character.
    if (std::u16string_view(back, back_units) != code_point) {
        return std::nullopt;
    }
    return std::string(bytes, byte_count);
}

std::optional<std::string> encode(unsigned code_page, std::u16string_view wide, char default_char,
                                  bool& used_default) {
    const char* charset = charset_name(code_page);
    if (charset == nullptr) {
        return std::nullopt;
    }
    // Both directions are needed for the round trip. Each construction may throw std::bad_alloc,
    // which WideCharToMultiByte catches.
    Iconv to_bytes(charset, kWideCharset);
    Iconv to_wide(kWideCharset, charset);
    if (!to_bytes.ok() || !to_wide.ok()) {
        return std::nullopt;
    }
    const bool windows_1252 = is_windows_1252(code_page);
    std::string result;
    // Only a first guess of two bytes per unit; a longer result just grows the string.
    result.reserve(wide.size() * 2);
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t units = code_point_units(wide, at);
        const std::u16string_view code_point = wide.substr(at, units);
        at += units;
        // In 1252 an unassigned value goes out as its own byte (U+0081 becomes 0x81), which iconv
        // alone would refuse.
        if (windows_1252 && units == 1 && is_unassigned_1252(code_point[0])) {
            result.push_back(static_cast<char>(code_point[0]));
        } else if (std::optional<std::string> bytes =
                       encode_code_point(to_bytes, to_wide, code_point)) {
            result += *bytes;
        } else {
            // One default byte stands for the whole code point, so a surrogate pair that cannot be
            // mapped gives a single byte.
            result.push_back(default_char);
            used_default = true;
        }
    }
    return result;
}

std::optional<std::u16string> decode(unsigned code_page, std::string_view bytes,
                                     bool fail_on_invalid) {
    const char* charset = charset_name(code_page);
    if (charset == nullptr) {
        return std::nullopt;
    }
    Iconv to_wide(kWideCharset, charset);
    if (!to_wide.ok()) {
        return std::nullopt;
    }
    const bool windows_1252 = is_windows_1252(code_page);
    // Every byte sequence of these code pages gives at most one UTF-16 unit per byte.
    std::u16string result(bytes.size(), u'\0');
    const char* in = bytes.data();
    std::size_t in_left = bytes.size();
    char* out = reinterpret_cast<char*>(result.data());
    std::size_t out_left = result.size() * sizeof(char16_t);
    // After each refused byte the loop resumes with the same converter from the next byte.
    while (!to_wide.convert(in, in_left, out, out_left)) {
        // Out of room despite the sizing: the call gives up instead of writing past the buffer.
        if (errno == E2BIG) {
            return std::nullopt;
        }
        // convert has advanced in to the refused byte. A multibyte sequence cut off at the end
        // (EINVAL) also lands here, so a trailing 932 lead byte becomes '?' and conversion goes on
        // after it.
        const auto byte = static_cast<unsigned char>(*in);
        char16_t replacement = kQuestionMark;
        if (windows_1252 && is_unassigned_1252(byte)) {
            // In 1252, 0x81 becomes U+0081 even when invalid bytes are to fail the call.
            replacement = byte;
        } else if (fail_on_invalid) {
            return std::nullopt;
        }
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        out_left -= sizeof replacement;
        ++in;
        --in_left;
    }
    // out_left is the unused space in bytes; halving it gives the unused units to drop.
    result.resize(result.size() - out_left / sizeof(char16_t));
    return result;
}

} // namespace

int WideCharToMultiByte(unsigned code_page, std::uint32_t /*flags*/, const char16_t* wide,
                        int wide_count, char* bytes, int byte_capacity, const char* default_char,
                        int* used_default) noexcept {
    // A count of 0 is refused, as on Windows; -1 is the only negative count accepted.
    if (wide == nullptr || wide_count == 0 || wide_count < -1 || byte_capacity < 0 ||
        (byte_capacity > 0 && bytes == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        // For -1 the length counts the terminator, so the output ends with a NUL byte and the
        // returned size includes it.
        const std::u16string_view input =
            wide_count == -1
                ? std::u16string_view(wide, std::char_traits<char16_t>::length(wide) + 1)
                : std::u16string_view(wide, static_cast<std::size_t>(wide_count));
        // Only the first character of default_char is used.
        const char fallback = default_char != nullptr ? *default_char : '?';
        bool defaulted = false;
        // The flags argument plays no part in the conversion.
        const std::optional<std::string> result = encode(code_page, input, fallback, defaulted);
        if (!result) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (used_default != nullptr) {
            *used_default = defaulted ? 1 : 0;
        }
        const int size = static_cast<int>(result->size());
        // A size query writes no bytes, but *used_default has already been set.
        if (byte_capacity == 0) {
            return size;
        }
        // A buffer that is too small receives nothing, not a truncated result.
        if (size > byte_capacity) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(bytes, result->data(), result->size());
        return size;
    } catch (...) {
        // Only an allocation throws here, the converter's set-up included.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        // Any exception from the conversion becomes a memory error; nothing escapes this noexcept
        // function.
        return 0;
    }
}

int MultiByteToWideChar(unsigned code_page, std::uint32_t flags, const char* bytes, int byte_count,
                        char16_t* wide, int wide_capacity) noexcept {
    if (bytes == nullptr || byte_count == 0 || byte_count < -1 || wide_capacity < 0 ||
        (wide_capacity > 0 && wide == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        const std::string_view input =
            byte_count == -1 ? std::string_view(bytes, std::strlen(bytes) + 1)
                             : std::string_view(bytes, static_cast<std::size_t>(byte_count));
        const std::optional<std::u16string> result =
            decode(code_page, input, (flags & MB_ERR_INVALID_CHARS) != 0);
        if (!result) {
            // A known code page whose decoding failed is reported as untranslatable, including
            // when its converter could not be opened.
            SetLastError(charset_name(code_page) == nullptr ? ERROR_INVALID_PARAMETER
                                                            : ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        const int size = static_cast<int>(result->size());
        if (wide_capacity == 0) {
            return size;
        }
        if (size > wide_capacity) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(wide, result->data(), result->size() * sizeof(char16_t));
        return size;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

unsigned GetACP() noexcept {
    return g_ansi_code_page.load();
}

namespace platform {

std::u16string widened(unsigned code_page, std::string_view bytes) {
    // Empty input gives an empty string without opening a converter, whatever the code page.
    if (bytes.empty()) {
        return {};
    }
    // With invalid bytes replaced rather than refused, nullopt comes only from a missing converter
    // or a full output; both give an empty string.
    return decode(code_page, bytes, false).value_or(std::u16string());
}

void set_ansi_code_page(unsigned code_page) noexcept {
    g_ansi_code_page.store(code_page);
}

} // namespace platform
