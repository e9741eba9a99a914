/*
 * Checks one packet value against its PacketValue layout. On success it writes a short summary for
 * the dump and returns true; on failure it writes an error and returns false. check_packet_value
 * dispatches on the kind. Fixed layouts are compared byte for byte, and texts are checked by their
 * length-prefixed form and character rules. The date-time is decoded from bit fields and checked
 * against the calendar, including the weekday. Numeric kinds are checked by size and printed in
 * decimal. Media and paper codes are checked against fixed prefixes and tails, and job information
 * goes to check_job_information.
 */
#include "tools/jobcheck/decoder/packet_values.h"

#include "tools/jobcheck/decoder/byte_range.h"
#include "tools/jobcheck/decoder/job_information.h"
#include "tools/jobcheck/decoder/text_format.h"

#include <algorithm>
#include <array>

namespace jobcheck {

namespace {

// Only this character-set number selects the UCS-2 rules. Any other number gets the 8-bit rules.
constexpr std::uint16_t ucs2_charset = 1000;
// Names, owners and documents hold at most 32 bytes of text (16 UCS-2 units).
constexpr std::size_t max_text_bytes = 32;
// The limit for short texts, counted in bytes.
constexpr std::size_t max_short_text_bytes = 40;

bool has_size(std::span<const std::uint8_t> value, std::size_t size, std::string& error) {
    if (value.size() != size) {
        error = format_text("a value of %zu bytes where %zu must come", value.size(), size);
        return false;
    }
    return true;
}

// Checks the size first, then the bytes. An empty fixed value matches only an empty value, whose
// summary is "no payload".
bool equals_fixed(std::span<const std::uint8_t> value, std::span<const std::uint8_t> fixed,
                  std::string& summary, std::string& error) {
    if (!has_size(value, fixed.size(), error)) {
        return false;
    }
    if (!std::equal(value.begin(), value.end(), fixed.begin(), fixed.end())) {
        error = "value " + hex_bytes(value) + " where the fixed " + hex_bytes(fixed) + " must come";
        return false;
    }
    summary = value.empty() ? "no payload" : hex_bytes(value);
    return true;
}

// Text in the given character set: UCS-2 text is whole 16-bit units with no
// zero unit (the terminator is not sent), 8-bit text has no zero byte.
bool check_text(std::uint16_t charset, std::span<const std::uint8_t> text, std::size_t limit,
                std::string& error) {
    // The length limit is checked before the character rules.
    if (text.size() > limit) {
        error = format_text("a text of %zu bytes; at most %zu are sent", text.size(), limit);
        return false;
    }
    if (charset == ucs2_charset) {
        if (text.size() % 2 != 0) {
            error = format_text("UCS-2 text of an odd length, %zu bytes", text.size());
            return false;
        }
        // Only a whole zero unit fails. A single zero byte inside a unit passes, for example 00
        // 41.
        for (std::size_t at = 0; at < text.size(); at += 2) {
            if (text[at] == 0 && text[at + 1] == 0) {
                error = format_text("UCS-2 text with a zero character at byte %zu", at);
                return false;
            }
        }
    } else if (std::find(text.begin(), text.end(), 0) != text.end()) {
        error = "8-bit text with a zero byte inside";
        return false;
    }
    return true;
}

} // namespace

bool check_charset_text(std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error) {
    // The layout is a 2-byte big-endian character set, a length byte, then the text, and the total
    // must equal exactly 3 + length. For example, 03 E8 02 00 41 gives character set 1000 and text
    // 00 41.
    if (value.size() < 3 || value.size() != 3u + value[2]) {
        error = format_text("a text value of %zu bytes; its character set, length byte and "
                            "text make %zu",
                            value.size(), value.size() < 3 ? std::size_t{3} : 3u + value[2]);
        return false;
    }
    const std::uint16_t charset = read_be16(value.data());
    const auto text = value.subspan(3);
    if (!check_text(charset, text, max_text_bytes, error)) {
        return false;
    }
    summary = format_text("character set %u, ", charset) + quoted_bytes(text);
    return true;
}

namespace {

// A length byte followed by that many bytes. It is checked with the 8-bit rules because charset 0
// is passed.
bool check_short_text(std::span<const std::uint8_t> value, std::string& summary,
                      std::string& error) {
    if (value.empty() || value.size() != 1u + value[0]) {
        error = format_text("a short text of %zu bytes; its length byte and text make %zu",
                            value.size(), value.empty() ? std::size_t{1} : 1u + value[0]);
        return false;
    }
    const auto text = value.subspan(1);
    if (!check_text(0, text, max_short_text_bytes, error)) {
        return false;
    }
    summary = quoted_bytes(text);
    return true;
}

bool is_leap_year(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must already be known to be 1..12, because it indexes the table.
unsigned days_in_month(unsigned year, unsigned month) {
    constexpr std::array<unsigned, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Monday 1 ... Sunday 7 of a date in the Gregorian calendar.
unsigned iso_weekday(unsigned year, unsigned month, unsigned day) {
    // January and February count in the previous year, so the leap day falls at the end of the
    // counted year. A result of 0 means Sunday and is mapped to 7. For example, 2024-01-01 counts
    // as year 2023: (2023 + 505 - 20 + 5 + 0 + 1) % 7 = 1, which is Monday.
    constexpr std::array<unsigned, 12> month_offsets{0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        --year;
    }
    const unsigned sunday_based =
        (year + year / 4 - year / 100 + year / 400 + month_offsets[month - 1] + day) % 7;
    return sunday_based == 0 ? 7 : sunday_based;
}

// The 8-byte date-time: year in 12 bits, month, day and weekday (Monday 1),
// a zero byte, hour, minute and milliseconds of whole seconds.
bool check_date_time(std::span<const std::uint8_t> value, std::string& summary,
                     std::string& error) {
    if (!has_size(value, 8, error)) {
        return false;
    }
    // The year takes byte 0 and the high nibble of byte 1, and the month is the low nibble of byte
    // 1. Byte 2 holds the day in its top 5 bits and the weekday in its low 3 bits. For example, 7E
    // 81 09 decodes as 2024-01-01 with weekday 1.
    const unsigned year = (unsigned{value[0]} << 4) | (value[1] >> 4);
    const unsigned month = value[1] & 0x0F;
    const unsigned day = value[2] >> 3;
    const unsigned weekday = value[2] & 0x07;
    const unsigned hour = value[4];
    const unsigned minute = value[5];
    const unsigned milliseconds = read_be16(value.data() + 6);
    const std::string date = format_text("%04u-%02u-%02u %02u:%02u, %u ms", year, month, day, hour,
                                         minute, milliseconds);
    // The month is checked before days_in_month indexes its table, through short-circuit
    // evaluation.
    if (year < 1970 || year > 2036 || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month)) {
        error = "date-time " + date + " is not a date from 1970 to 2036";
        return false;
    }
    if (weekday != iso_weekday(year, month, day)) {
        error = format_text("date-time %s carries weekday %u; that day is weekday %u", date.c_str(),
                            weekday, iso_weekday(year, month, day));
        return false;
    }
    // Byte 3 must be zero. The milliseconds must be a whole number of seconds from 0 to 59; for
    // example, 30000 means 30 seconds.
    if (value[3] != 0 || hour > 23 || minute > 59 || milliseconds > 59000 ||
        milliseconds % 1000 != 0) {
        error = "date-time " + date + " is not a time of day in whole seconds";
        return false;
    }
    summary = format_text("%04u-%02u-%02u %02u:%02u:%02u, weekday %u", year, month, day, hour,
                          minute, milliseconds / 1000, weekday);
    return true;
}

bool check_media_code_1(std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error) {
    // A 13-byte value: one code byte followed by this fixed tail. The code byte becomes the
    // summary.
    constexpr std::array<std::uint8_t, 12> tail{0xFE, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    if (!has_size(value, 13, error)) {
        return false;
    }
    if (!std::equal(tail.begin(), tail.end(), value.begin() + 1)) {
        error = "media code " + hex_bytes(value) + " does not end in " + hex_bytes(tail);
        return false;
    }
    summary = std::to_string(value[0]);
    return true;
}

bool check_leading_one(std::span<const std::uint8_t> value, std::size_t size, std::string& error) {
    if (!has_size(value, size, error)) {
        return false;
    }
    if (value[0] != 0x01) {
        error = "value " + hex_bytes(value) + " does not begin with 01";
        return false;
    }
    return true;
}

// The layout is 01, the source byte, then 00 00. The source byte becomes the summary.
bool check_paper_source(std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error) {
    if (!check_leading_one(value, 4, error)) {
        return false;
    }
    if (value[2] != 0 || value[3] != 0) {
        error = "paper source " + hex_bytes(value) + " does not end in 00 00";
        return false;
    }
    summary = std::to_string(value[1]);
    return true;
}

} // namespace

bool check_packet_value(PacketValue kind, std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error) {
    // Only five initializers are given, so the remaining eight bytes are zero and the value must
    // be 13 bytes long.
    static constexpr std::array<std::uint8_t, 13> m1_start{0x00, 0x01, 0x11, 0x71, 0x01};
    static constexpr std::array<std::uint8_t, 4> zero_word{0, 0, 0, 0};
    static constexpr std::array<std::uint8_t, 4> m1_word_14{0x00, 0x01, 0x15, 0x59};
    static constexpr std::array<std::uint8_t, 4> m1_word_17{0x00, 0x01, 0x19, 0x41};
    static constexpr std::array<std::uint8_t, 1> trailer_end{0x00};
    static constexpr std::array<std::uint8_t, 2> fixed_0001{0x00, 0x01};
    static constexpr std::array<std::uint8_t, 3> fixed_7b0000{0x7B, 0x00, 0x00};
    switch (kind) {
    case PacketValue::job_information:
        return check_job_information(value, summary, error);
    case PacketValue::m1_start:
        return equals_fixed(value, m1_start, summary, error);
    case PacketValue::zero_word:
        return equals_fixed(value, zero_word, summary, error);
    case PacketValue::m1_word_14:
        return equals_fixed(value, m1_word_14, summary, error);
    case PacketValue::m1_word_17:
        return equals_fixed(value, m1_word_17, summary, error);
    case PacketValue::empty:
        return equals_fixed(value, {}, summary, error);
    case PacketValue::trailer_end:
        return equals_fixed(value, trailer_end, summary, error);
    case PacketValue::fixed_0001:
        return equals_fixed(value, fixed_0001, summary, error);
    case PacketValue::fixed_7b0000:
        return equals_fixed(value, fixed_7b0000, summary, error);
    case PacketValue::text:
        return check_charset_text(value, summary, error);
    case PacketValue::short_text:
        return check_short_text(value, summary, error);
    case PacketValue::date_time:
        return check_date_time(value, summary, error);
    // These two kinds share the 1-byte layout.
    case PacketValue::one_byte:
    case PacketValue::item_byte:
        if (!has_size(value, 1, error)) {
            return false;
        }
        summary = std::to_string(value[0]);
        return true;
    case PacketValue::word:
        if (!has_size(value, 2, error)) {
            return false;
        }
        summary = std::to_string(read_be16(value.data()));
        return true;
    case PacketValue::long_word:
    case PacketValue::item_long:
        if (!has_size(value, 4, error)) {
            return false;
        }
        summary = std::to_string(read_be32(value.data()));
        return true;
    case PacketValue::paper_source:
        return check_paper_source(value, summary, error);
    case PacketValue::media_code_1:
        return check_media_code_1(value, summary, error);
    // The layout is 01 followed by a big-endian 16-bit code.
    case PacketValue::media_code_2:
        if (!check_leading_one(value, 3, error)) {
            return false;
        }
        summary = std::to_string(read_be16(value.data() + 1));
        return true;
    // The layout is 01, the item index that identify already matched against the slot, then a
    // value byte, which becomes the summary.
    case PacketValue::item_indexed:
        if (!check_leading_one(value, 3, error)) {
            return false;
        }
        summary = std::to_string(value[2]);
        return true;
    }
    // Reached only for a kind that the switch does not list.
    error = "a value the packet kind does not describe";
    return false;
}

} // namespace jobcheck
