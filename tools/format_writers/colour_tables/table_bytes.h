/*
 * Helpers that write big-endian integers into byte vectors, plus the default 16-point grid axis
 * used by the colour tables.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace colour_tables {

// Big-endian numbers written into table byte vectors.
inline void put_be16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    // at() throws std::out_of_range instead of writing past the end of the vector.
    bytes.at(at) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value);
}

inline void put_be32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    // The high half goes first, so 0x0A0B0C0D becomes 0A 0B 0C 0D.
    put_be16(bytes, at, static_cast<std::uint16_t>(value >> 16));
    put_be16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

inline void append_be32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    put_be32(bytes, bytes.size() - 4, value);
}

// An evenly spaced grid axis of 16 points: 0, 4369, ..., 65535.
inline std::array<std::uint16_t, 16> evenly_spaced_axis() {
    std::array<std::uint16_t, 16> axis{};
    for (std::size_t i = 0; i < axis.size(); ++i) {
        // 4369 * 15 = 65535, so the last point is the 16-bit maximum.
        axis[i] = static_cast<std::uint16_t>(4369 * i);
    }
    return axis;
}

} // namespace colour_tables
