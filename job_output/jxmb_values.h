#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstddef>
#include <cstdint>

// Attribute value encoders. Each writes one value at out and gives its
// length; out has room for jxmb_packet_area_size bytes, which every value but
// the item list stays far below.

// The string kind: character set BE16, text length u8, the text without its
// terminator (UCS-2 in the caller's byte order).
std::size_t JXMBLib_EncodeName(const JXMBAttrSet& set, std::uint8_t* out) noexcept;
std::size_t JXMBLib_EncodeName(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept;
std::size_t JXMBLib_EncodeOwner(const JXMBAttrSet& set, std::uint8_t* out) noexcept;
std::size_t JXMBLib_EncodeOwner(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept;
// The M1 document is always 8-bit text.
std::size_t JXMBLib_EncodeDocument(const JXMBAttrSet& set, std::uint8_t* out) noexcept;
std::size_t JXMBLib_EncodeDocument(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept;

// Text length u8 and the 8-bit text of short_text.
std::size_t JXMBLib_EncodeShortString(const JXMBAttrSetM1& set, std::uint8_t* out) noexcept;

// The value of job-information entry 0x0130: the low byte of item_list_lead,
// item_count BE16, then item_count times item_a BE32, item_b BE16, item_c
// BE32. out needs 3 + 10 x item_count bytes.
std::size_t JXMBLib_EncodeItemList(const JXMBAttrSet& set, std::uint8_t* out) noexcept;

std::size_t JXMBLib_EncodeU16(std::uint16_t value, std::uint8_t* out) noexcept;
std::size_t JXMBLib_EncodeU32(std::uint32_t value, std::uint8_t* out) noexcept;
// The paper source: 01, its low byte, 00, 00.
std::size_t JXMBLib_EncodeFlagByte(std::uint16_t source, std::uint8_t* out) noexcept;
// The first media code: its low byte, FE FF FE, eight 00, 01.
std::size_t JXMBLib_EncodeMediaCode(std::uint16_t code, std::uint8_t* out) noexcept;
// The second media code: 01, the code BE16.
std::size_t JXMBLib_EncodeFlagWord(std::uint16_t code, std::uint8_t* out) noexcept;
