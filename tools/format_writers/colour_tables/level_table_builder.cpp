/*
 * Builds level tables for tests. level_table_layout fills a LevelTableLayout with per-channel
 * sample ramps and unit gains. build_level_table writes any layout, valid or forged, as big-endian
 * bytes at fixed offsets. level_table_sample_level widens a stored sample to a 12-bit level.
 * Layout fields are written without checks, so callers can change them between the two calls to
 * make malformed tables.
 */
#include "tools/format_writers/colour_tables/level_table_builder.h"

#include "tools/format_writers/colour_tables/table_bytes.h"

#include <algorithm>

namespace colour_tables {

LevelTableLayout level_table_layout(std::uint8_t channel_count, std::uint8_t sample_encoding) {
    LevelTableLayout layout;
    layout.channel_count = channel_count;
    layout.sample_encoding = sample_encoding;
    // Full scale of a stored sample: 16 bits for encoding 0, 12 bits for encoding 1, 10 bits for
    // encoding 2 and 8 bits for any other value.
    const std::uint16_t limit = sample_encoding == 0   ? 0xFFFF
                                : sample_encoding == 1 ? 4095
                                : sample_encoding == 2 ? 1023
                                                       : 255;
    for (std::uint8_t k = 0; k < channel_count; ++k) {
        std::array<std::uint16_t, 16> samples{};
        for (std::size_t j = 0; j < samples.size(); ++j) {
            // The ramp runs from 0 to full scale over 16 points and is then scaled by (12 - k % 4)
            // / 12, so the pattern repeats every fourth channel. For encoding 1, k 1 and j 15:
            // 4095 * 15 / 15 = 4095, and 4095 * 11 / 12 = 3753.
            samples[j] = static_cast<std::uint16_t>(limit * j / 15 * (12 - k % 4) / 12);
        }
        layout.samples.push_back(samples);
        std::array<std::uint32_t, 10> gains{};
        gains.fill(unit_gain);
        layout.gains.push_back(gains);
    }
    return layout;
}

std::vector<std::uint8_t> build_level_table(const LevelTableLayout& layout) {
    const std::size_t count = layout.channel_count;
    // 116 header and axis bytes, plus 32 sample bytes and 40 gain bytes per channel, so one
    // channel gives 188 bytes.
    std::vector<std::uint8_t> bytes(116 + 72 * count, 0);
    // Magic and version are cut to four bytes, and shorter strings leave zeros.
    std::copy_n(layout.magic.begin(), std::min<std::size_t>(4, layout.magic.size()), bytes.begin());
    std::copy_n(layout.version.begin(), std::min<std::size_t>(4, layout.version.size()),
                bytes.begin() + 4);
    bytes[8] = layout.channel_count;
    bytes[9] = layout.grid_points;
    bytes[10] = layout.sample_encoding;
    bytes[15] = layout.table_id;
    put_be32(bytes, 16, layout.block_value);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (std::size_t i = 0; i < 16; ++i) {
            put_be16(bytes, 20 + 32 * axis + 2 * i, layout.levels[i]);
        }
    }
    // Channels that have no samples or gains array stay zero, and arrays beyond channel_count are
    // ignored.
    for (std::size_t k = 0; k < count && k < layout.samples.size(); ++k) {
        for (std::size_t j = 0; j < 16; ++j) {
            if (layout.sample_encoding == 3) {
                bytes[116 + 16 * k + j] = static_cast<std::uint8_t>(layout.samples[k][j]);
            } else {
                put_be16(bytes, 116 + 32 * k + 2 * j, layout.samples[k][j]);
            }
        }
    }
    const std::size_t gains = 116 + 32 * count;
    for (std::size_t k = 0; k < count && k < layout.gains.size(); ++k) {
        for (std::size_t vertex = 0; vertex < 10; ++vertex) {
            // Gains interleave the channels within each vertex. With 4 channels, vertex 1 of
            // channel 2 lands at 244 + 4 * (4 + 2) = 268.
            put_be32(bytes, gains + 4 * (vertex * count + k), layout.gains[k][vertex]);
        }
    }
    return bytes;
}

std::uint32_t level_table_sample_level(std::uint8_t encoding, std::uint16_t stored) {
    // Each case widens the sample to 12 bits by copying its top bits into the low ones, so full
    // scale maps to 4095. Encoding 2 gives (1023 << 2) + 3, and any other encoding gives (255 <<
    // 4) + 15.
    switch (encoding) {
    case 0:
        // A 16-bit word keeps only its top 12 bits.
        return stored >> 4u;
    case 1:
        return stored;
    case 2:
        return (std::uint32_t{stored} << 2) + (stored >> 8u);
    default:
        return (std::uint32_t{stored} << 4) + (stored >> 4u);
    }
}

} // namespace colour_tables
