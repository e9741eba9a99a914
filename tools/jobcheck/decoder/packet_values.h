#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jobcheck {

// The value layouts that job-attribute packets carry.
enum class PacketValue : std::uint8_t {
    job_information, // the job-information block
    m1_start,        // 00 01 11 71 01 00 00 00 00 00 00 00 00
    zero_word,       // 00 00 00 00
    m1_word_14,      // 00 01 15 59
    m1_word_17,      // 00 01 19 41
    empty,           // no payload
    trailer_end,     // 00
    text,            // character set BE16, length u8, text
    short_text,      // length u8, 8-bit text
    date_time,       // 8 bytes
    one_byte,
    word,      // BE16
    long_word, // BE32
    fixed_0001,
    fixed_7b0000,
    paper_source, // 01 value 00 00
    media_code_1, // value FE FF FE, eight 00, 01
    media_code_2, // 01, value BE16
    item_indexed, // 01 index value
    item_byte,
    item_long, // BE32
};

// Checks a value against its layout. On success summary describes it for the
// dump; on failure error says what is wrong.
bool check_packet_value(PacketValue kind, std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error);

// A text value: character set BE16, length u8 and that many bytes of text,
// at most 32; UCS-2 text (character set 1000) in whole units without a zero
// unit, 8-bit text without a zero byte.
bool check_charset_text(std::span<const std::uint8_t> value, std::string& summary,
                        std::string& error);

} // namespace jobcheck
