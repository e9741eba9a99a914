#pragma once

#include "tools/format_writers/colour_tables/table_bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace colour_tables {

inline constexpr std::size_t csc2_node_count = 4096;

// A compressed device table to encode. The header fields are written as
// given, so invalid tables can be made too; code_type 0 picks the version's
// own (6 for "0011", 8 for "0012").
struct Csc2Layout {
    std::string version = "0012";
    std::uint8_t inputs = 3;
    std::uint8_t outputs = 4;
    std::uint8_t grid_points = 16;
    std::uint8_t code_type = 0;
    std::uint8_t table_id = 0x30;
    std::uint32_t trailer_value = 0x01020304;
    std::uint8_t flag = 0;
    std::array<std::uint16_t, 16> coordinates = evenly_spaced_axis();
    // The channels the value stream holds, 4096 values each in grid node
    // order (i slowest, k fastest).
    std::vector<std::vector<std::uint16_t>> channels;
    // Zero bytes between the word-padded stream and the trailer.
    std::size_t spare_bytes = 0;
};

// The value stream of a layout: every channel as its raw first value followed by
// the shortest class code of each difference.
std::vector<std::uint8_t> encode_csc2_stream(const Csc2Layout& layout);

// The whole entry: 108-byte header, value stream padded to a whole word, spare
// bytes, and the version's trailer.
std::vector<std::uint8_t> encode_csc2(const Csc2Layout& layout);

// The entry with an explicit value stream in place of the encoded one.
std::vector<std::uint8_t> encode_csc2_with_stream(const Csc2Layout& layout,
                                                  const std::vector<std::uint8_t>& stream);

// Channels of seeded pseudo-random values below limit, smooth enough to use
// every difference class.
std::vector<std::vector<std::uint16_t>> sample_csc2_channels(std::size_t count, std::uint16_t limit,
                                                             std::uint32_t seed);

} // namespace colour_tables
