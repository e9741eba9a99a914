#pragma once

#include "tools/jobcheck/decoder/packet_values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace jobcheck {

// Every packet begins with a header of 20 bytes: the signature CD CA 10, a
// flag, the opcode (big-endian, bytes 4 and 5), 00 01, the length of the
// payload that follows (big-endian, bytes 8 and 9) and ten zero bytes.
inline constexpr std::size_t packet_header_bytes = 20;
inline constexpr std::array<std::uint8_t, 3> packet_signature{0xCD, 0xCA, 0x10};
inline constexpr std::size_t packet_opcode_offset = 4;
inline constexpr std::size_t packet_payload_length_offset = 8;

namespace opcode {
inline constexpr std::uint16_t m1_start = 0x11;
inline constexpr std::uint16_t attribute_12 = 0x12;
inline constexpr std::uint16_t trailer_end = 0x13;
inline constexpr std::uint16_t word_14 = 0x14;
inline constexpr std::uint16_t attribute_15 = 0x15;
inline constexpr std::uint16_t empty_16 = 0x16;
inline constexpr std::uint16_t word_17 = 0x17;
inline constexpr std::uint16_t attribute_18 = 0x18;
inline constexpr std::uint16_t trailer_start = 0x19;
inline constexpr std::uint16_t data = 0x1A;
inline constexpr std::uint16_t item = 0x1D;
inline constexpr std::uint16_t job_information = 0x6B;
} // namespace opcode

inline constexpr std::uint16_t indexed_item = 0x4006;

// Where a packet may stand in a header or trailer: its opcode, its attribute
// id (attribute packets) or item sub-id (item packets) with the item index
// (sub-id 0x4006), the layout of its value, and whether it must be there.
struct PacketSlot {
    std::uint16_t opcode;
    std::uint16_t id;
    std::uint8_t index;
    PacketValue value;
    bool required;
    const char* name;
};

bool is_attribute_opcode(std::uint16_t code);

// The packets of each part of a job, in the order they must come.
std::span<const PacketSlot> m2_header_slots();
std::span<const PacketSlot> m1_header_slots();
std::span<const PacketSlot> m2_trailer_slots();
std::span<const PacketSlot> m1_trailer_slots();

} // namespace jobcheck
