#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace test_support {

// Job-attribute packets written byte by byte from the packet format: a
// 20-byte header (CD CA 10, flag, opcode BE16, 00 01, payload length BE16,
// ten zero bytes) and the payload.
std::vector<std::uint8_t> job_packet(std::uint16_t opcode, const std::vector<std::uint8_t>& payload,
                                     std::uint8_t flag = 0x00);

// Attribute packet (op 0x12, 0x15 or 0x18): attribute id BE16, then the value.
std::vector<std::uint8_t> attribute_packet(std::uint16_t opcode, std::uint16_t id,
                                           const std::vector<std::uint8_t>& value);

// Item packet (op 0x1D): 00 00 00 00, the sub-id BE16, then the value.
std::vector<std::uint8_t> item_packet(std::uint16_t sub_id, const std::vector<std::uint8_t>& value);

// Text value: character set BE16, length byte, the text bytes.
std::vector<std::uint8_t> text_value(std::uint16_t charset, std::string_view text);

// Data packets carrying a stream: pieces of at most 65534 bytes behind a 01
// byte, flag 02 on every packet but the last.
std::vector<std::uint8_t> data_packets(const std::vector<std::uint8_t>& stream);

// The header a device's page carries: job information (entry 0x00F0 1, item
// list lead 2 with no items, job name "TK2200", 64 identity bytes), owner
// "TK2200 owner", the date 2024-05-01 10:20:30 (a Wednesday), item 0x4011,
// the fixed packets, document "TK2200", print mode 3, media flag 1, paper
// source 201, media codes 5 and 7, option mode 3, items 1, 2, 3, 9 and 4.
std::vector<std::uint8_t> device_job_header();

// The M2 trailer: op 0x19, op 0x16, attribute 275 = 1, op 0x13.
std::vector<std::uint8_t> device_job_trailer();

// A whole device job: header, the stream's data packets, trailer.
std::vector<std::uint8_t> device_job_file(const std::vector<std::uint8_t>& stream);

// The M1 header of a freshly opened M1 set, dated as above, and its trailer.
std::vector<std::uint8_t> fresh_m1_header();
std::vector<std::uint8_t> m1_trailer();

} // namespace test_support
