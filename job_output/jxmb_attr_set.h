#pragma once

#include <cstddef>
#include <cstdint>

// The job-attribute sets that the caller fills and the job-attribute library
// turns into packets. Fields are host integers; a field holding all ones in
// its width is absent and its packet is not sent. Text fields hold 8-bit text
// ended by a zero byte, or UCS-2 text (in the caller's byte order, ended by
// two zero bytes at an even offset) when their character set is
// jxmb_charset_ucs2. JXMBLib_Open (M2) or JXMBLib_OpenM1 fills the defaults.

inline constexpr std::uint16_t jxmb_absent16 = 0xFFFF;
inline constexpr std::uint32_t jxmb_absent32 = 0xFFFFFFFF;

// IANA character-set numbers.
inline constexpr std::uint16_t jxmb_charset_ascii = 3;
inline constexpr std::uint16_t jxmb_charset_ucs2 = 1000;

inline constexpr std::size_t jxmb_text_field_size = 40;

// Variant M2, the set the device sends.
struct JXMBAttrSet {
    std::uint32_t item_4011;      // item 0x4011
    std::uint16_t info_00f0;      // job-information entry 0x00F0
    std::uint16_t item_list_lead; // first byte of entry 0x0130; absent: no entry
    std::uint16_t item_count;     // copies of the item in entry 0x0130
    std::uint32_t item_a;
    std::uint16_t item_b;
    std::uint32_t item_c;
    std::uint16_t name_charset;     // of job_name and owner_name
    std::uint16_t document_charset; // of document_name
    char job_name[jxmb_text_field_size];
    char owner_name[jxmb_text_field_size];
    std::uint16_t identity_present; // 1: entry 0x0118 holds identity_block
    std::uint8_t identity_block[64];
    std::uint16_t info_000d; // job-information entry 0x000D
    std::uint16_t attr_2007; // 0: not sent
    char document_name[jxmb_text_field_size];
    std::uint16_t paper_source_code; // attribute 2158
    std::uint16_t media_code_1;      // attribute 2029
    std::uint16_t media_code_2;      // attribute 2214, always sent
    std::uint16_t print_mode;        // attribute 2042
    std::uint16_t option_mode;       // attribute 2343
    std::uint16_t media_flag_code;   // attribute 2217
    std::uint16_t attr_2355;
    std::int16_t trailer_mode; // -1, 1 or 2; 2 sends attribute 275 in the trailer
    std::uint32_t attr_275;
    std::uint32_t attr_2006; // 0: not sent
    // -1 no date; 1 the current time in UTC; 2 the fields below as local
    // time; 3 the fields below as local time, sent in UTC.
    std::int16_t date_mode;
    std::uint16_t day;
    std::uint16_t month;
    std::uint16_t year;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t item_1;
    std::uint16_t item_2;
    std::uint16_t item_3;
    std::uint16_t item_7;
    std::uint16_t item_9;
    std::uint16_t item_4;
    std::uint16_t item_400b;
    std::uint16_t item_4014;
    std::uint16_t attr_2015;
    std::uint16_t attr_2303;
    char magic[4]; // "  M2" while open
};

// Variant M1, built by the same library.
struct JXMBAttrSetM1 {
    std::uint16_t name_charset;
    char job_name[jxmb_text_field_size];   // attribute 4
    char owner_name[jxmb_text_field_size]; // attribute 6
    char short_text[48];                   // attribute 8
    char document_name[jxmb_text_field_size];
    std::uint16_t paper_source_code;
    std::uint16_t media_code_1;
    std::uint16_t media_code_2;
    std::uint16_t print_mode;
    std::uint16_t media_flag_code;
    std::uint16_t attr_2218; // 6 adds attribute 2219
    std::uint32_t attr_2219;
    std::int16_t trailer_mode; // -1, 1 or 2: 1 sends attribute 2004 in the header, 2 in the trailer
    std::uint16_t attr_2004;
    std::int16_t date_mode;
    std::uint16_t day;
    std::uint16_t month;
    std::uint16_t year;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t item_1;
    std::uint16_t item_2;
    std::uint16_t item_3;
    std::uint16_t item_13;
    std::uint16_t item_6;
    std::uint16_t item_7;
    std::uint16_t item_9;
    std::uint16_t item_4;
    std::uint16_t attr_2015;
    std::uint16_t attr_2303;
    char magic[4]; // "  M1" while open
};

static_assert(offsetof(JXMBAttrSetM1, trailer_mode) == 188);
static_assert(offsetof(JXMBAttrSetM1, date_mode) == 192);
