#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstddef>
#include <cstdint>

// Packets of the job-attribute format. Every packet is a 20-byte header
// (CD CA 10, a flag, the opcode BE16, 00 01, the payload length BE16, ten
// zero bytes) and its payload; every value inside is big-endian.

namespace jxmb_opcode {
inline constexpr std::uint16_t m1_lead = 0x11;      // 13 fixed bytes, M1 headers only
inline constexpr std::uint16_t attribute = 0x12;    // attribute id BE16 and value
inline constexpr std::uint16_t trailer_end = 0x13;  // 00
inline constexpr std::uint16_t op20 = 0x14;         // four fixed bytes
inline constexpr std::uint16_t attribute_21 = 0x15; // attribute id BE16 and value
inline constexpr std::uint16_t op22 = 0x16;         // empty
inline constexpr std::uint16_t op23 = 0x17;         // four fixed bytes
inline constexpr std::uint16_t attribute_24 = 0x18; // attribute id BE16 and value
inline constexpr std::uint16_t op25 = 0x19;         // empty
inline constexpr std::uint16_t data = 0x1A;         // 01 and the data bytes
inline constexpr std::uint16_t item = 0x1D;         // 00 00 00 00, sub-id BE16, value
inline constexpr std::uint16_t job_info = 0x6B;     // the job-information block, M2 only
} // namespace jxmb_opcode

// Attribute ids, written in decimal as the printer defines them.
namespace jxmb_attribute {
inline constexpr std::uint16_t attribute_job_name = 4;
inline constexpr std::uint16_t attribute_owner = 6;
inline constexpr std::uint16_t attribute_short_text = 8;
inline constexpr std::uint16_t attribute_date = 9;
inline constexpr std::uint16_t attribute_46 = 46;
inline constexpr std::uint16_t attribute_275 = 275;
inline constexpr std::uint16_t attribute_2004 = 2004;
inline constexpr std::uint16_t attribute_2006 = 2006;
inline constexpr std::uint16_t attribute_2007 = 2007;
inline constexpr std::uint16_t attribute_2015 = 2015;
inline constexpr std::uint16_t attribute_media_1 = 2029;
inline constexpr std::uint16_t attribute_print_mode = 2042;
inline constexpr std::uint16_t attribute_document = 2140;
inline constexpr std::uint16_t attribute_paper_source = 2158;
inline constexpr std::uint16_t attribute_media_2 = 2214;
inline constexpr std::uint16_t attribute_media_flag = 2217;
inline constexpr std::uint16_t attribute_2218 = 2218;
inline constexpr std::uint16_t attribute_2219 = 2219;
inline constexpr std::uint16_t attribute_2303 = 2303;
inline constexpr std::uint16_t attribute_option_mode = 2343;
inline constexpr std::uint16_t attribute_2355 = 2355;
} // namespace jxmb_attribute

inline constexpr std::size_t jxmb_packet_header_size = 20;
// A header or trailer packet is made in a work area of this size.
inline constexpr std::size_t jxmb_packet_area_size = 256;
// The job-information packet is made in one of this size.
inline constexpr std::size_t jxmb_job_info_area_size = 65534;
inline constexpr std::size_t jxmb_job_info_limit =
    jxmb_job_info_area_size - jxmb_packet_header_size;
// A data packet carries at most this many data bytes after its 01 byte.
inline constexpr std::size_t jxmb_max_data_length = 65534;
inline constexpr std::size_t jxmb_data_overhead = jxmb_packet_header_size + 1;
inline constexpr std::size_t jxmb_data_packet_capacity = jxmb_max_data_length + jxmb_data_overhead;

// Append 1, 2 or 4 big-endian bytes, or length bytes, at out and give the count.
std::size_t JXMBLib_PutU8(std::uint8_t* out, std::uint8_t value) noexcept;
std::size_t JXMBLib_PutU16(std::uint8_t* out, std::uint16_t value) noexcept;
std::size_t JXMBLib_PutU32(std::uint8_t* out, std::uint32_t value) noexcept;
std::size_t JXMBLib_PutBytes(std::uint8_t* out, const std::uint8_t* bytes,
                             std::size_t length) noexcept;

// The 20-byte header of a packet with flag 00.
std::size_t JXMBLib_PutPacketHeader(std::uint16_t opcode, std::uint16_t payload_length,
                                    std::uint8_t* out) noexcept;

// Each makes one whole packet at out and gives its length.
std::size_t JXMBLib_MakePacket(std::uint16_t opcode, const std::uint8_t* payload,
                               std::size_t length, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeAttr18(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeAttr21(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeAttr24(std::uint16_t attribute, const std::uint8_t* value,
                               std::size_t length, std::uint8_t* out) noexcept;
// Item 0x4006: 01, the item index and the value.
std::size_t JXMBLib_MakeOp29Indexed(std::uint8_t index, const std::uint8_t* value,
                                    std::size_t length, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeOp29Byte400B(std::uint8_t value, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeOp29Byte4014(std::uint8_t value, std::uint8_t* out) noexcept;
std::size_t JXMBLib_MakeOp29Word4011(std::uint32_t value, std::uint8_t* out) noexcept;
// A data packet; more flags it as one that more data packets follow.
std::size_t JXMBLib_MakeDataPacket(const std::uint8_t* data, std::size_t length, bool more,
                                   std::uint8_t* out) noexcept;

// The job-information block (the payload of the job-information packet): an
// entry count, then the entries 0x00F0, 0x0130, 0x0004 (always), 0x000D and
// 0x0118 that are present. out needs jxmb_job_info_size(set) bytes.
std::size_t JXMBLib_MakeJobInfo(const JXMBAttrSet& set, std::uint8_t* out) noexcept;
std::size_t jxmb_job_info_size(const JXMBAttrSet& set) noexcept;
