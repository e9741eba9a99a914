#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jobcheck {

// A run of bytes inside a job file or a command stream, kept as a position so
// that decoded records stay small and point back at the bytes they came from.
struct ByteRange {
    std::size_t offset = 0;
    std::size_t size = 0;
};

inline std::span<const std::uint8_t> bytes_in(std::span<const std::uint8_t> bytes,
                                              ByteRange range) {
    return bytes.subspan(range.offset, range.size);
}

inline std::uint16_t read_be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t read_be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

} // namespace jobcheck
