#pragma once

#include "tools/format_writers/colour_tables/table_bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace colour_tables {

// An "mpht" level table to build. Fields are written as given, so invalid
// tables can be made too.
struct LevelTableLayout {
    std::string magic = "mpht";
    std::string version = "0010";
    std::uint8_t channel_count = 4;
    std::uint8_t grid_points = 16;
    std::uint8_t sample_encoding = 1;
    std::uint8_t table_id = 0x30;
    std::uint32_t block_value = 0x0A0B0C0D;
    // The first axis of grey levels; the other two axes are copies.
    std::array<std::uint16_t, 16> levels = evenly_spaced_axis();
    // Per channel, 16 samples as stored: a 16-bit word for encodings 0..2,
    // one byte (the low byte) for encoding 3.
    std::vector<std::array<std::uint16_t, 16>> samples;
    // Per channel, the raw gains of vertices 0..9 in units of 2^-20.
    std::vector<std::array<std::uint32_t, 10>> gains;
};

inline constexpr std::uint32_t unit_gain = 1u << 20;

// A valid layout of count channels: samples that rise
// along the grey axis, all gains 1.0.
LevelTableLayout level_table_layout(std::uint8_t channel_count, std::uint8_t sample_encoding = 1);

// The header, the three level axes, the samples (one-byte samples 16 to a
// channel at 116 + 16 k, the rest of the 32 C sample bytes zero) and the gains
// vertex by vertex from 116 + 32 C: 116 + 72 C bytes.
std::vector<std::uint8_t> build_level_table(const LevelTableLayout& layout);

// The 12-bit level a stored sample stands for.
std::uint32_t level_table_sample_level(std::uint8_t encoding, std::uint16_t stored);

} // namespace colour_tables
