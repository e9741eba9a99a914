/*
 * Works out the sizes of the device table layout and where each channel's grid lies, and writes
 * the layout's fixed parts: table header, block headers, input curve and slope table. Grid values
 * are not written here. Callers place them at the offsets that device_table_channel_place returns,
 * into a buffer they have cleared themselves.
 */
#include "colour/device_table_format.h"

#include "colour/big_endian.h"

#include <cstring>

namespace {

using namespace device_table;

constexpr std::uint32_t block_header_id = 18;
constexpr std::uint32_t block_header_version = 1;
constexpr std::uint32_t packed_layout_word = 0xE0000000u;
constexpr std::uint32_t plain_layout_word = 0xC8000000u;
constexpr std::uint32_t plain_six_channel_word = 0x05A00000u;
constexpr std::uint32_t plain_eight_channel_word = 0x27000002u;
constexpr std::uint32_t plain_range_word = 0x8000FFFFu;

// Packed words hold three channels, so two planes hold six. 16-bit fields go two to a word, so
// four planes hold up to eight.
std::uint32_t plane_count(DeviceTableKind kind) {
    return kind == DeviceTableKind::packed_10_bit ? 2 : 4;
}

std::uint32_t curve_offset(DeviceTableKind kind) {
    // Packed: 96 + 2 * 16384 = 32864. 16-bit: 96 + 4 * 16384 = 65632. The 16 points and 15 slopes
    // then take 124 bytes, which ends a packed block at exactly 32988.
    return grid_offset + plane_count(kind) * plane_size;
}

// The slope of a packed table: 65536 / width rounded to nearest in integers.
std::uint32_t packed_slope(std::uint32_t width) {
    // Example: width 273 gives 655360 / 273 = 2400, and (2400 + 5) / 10 = 240. The width is at
    // least 1 because the caller rejects gaps that do not rise.
    return (655360 / width + 5) / 10;
}

// The slope of a 16-bit table: a mantissa of 4096..8191 (2^k / width rounded)
// with the scale in bits 16..17.
bool plain_slope(std::uint32_t width, std::uint32_t& slope) {
    struct Band {
        std::uint32_t widest;
        double numerator;
        std::uint32_t scale_bits;
    };
    static constexpr Band bands[] = {{128, 524288.0, 0x30000},
                                     {256, 1048576.0, 0x20000},
                                     {512, 2097152.0, 0x10000},
                                     {1024, 4194304.0, 0}};
    // Width 64 would give 524288 / 64 = 8192, which is past the mantissa range. Width 65 gives
    // 8066.
    if (width < 65) {
        return false;
    }
    for (const Band& band : bands) {
        if (width <= band.widest) {
            // Example: width 300 falls in the 512 band. 2097152 / 300 + 0.5 truncates to 6991, and
            // ORing in 0x10000 gives 0x11B4F.
            slope = static_cast<std::uint32_t>(band.numerator / width + 0.5) | band.scale_bits;
            return true;
        }
    }
    // Widths above 1024 have no band.
    return false;
}

} // namespace

std::uint32_t device_table_block_size(DeviceTableKind kind) noexcept {
    return kind == DeviceTableKind::packed_10_bit ? packed_block_size : plain_block_size;
}

std::uint32_t device_table_block_count(int channels) noexcept {
    return static_cast<std::uint32_t>((channels - 1) / static_cast<int>(channels_per_block) + 1);
}

std::uint32_t device_table_size(DeviceTableKind kind, std::uint32_t block_count) noexcept {
    // Example: a 16-bit table with two blocks takes 16 + 2 * 65760 = 131536 bytes.
    return header_size + block_count * device_table_block_size(kind);
}

DeviceTableChannelPlace device_table_channel_place(DeviceTableKind kind, std::uint32_t channel,
                                                   bool eight_channel_layout) noexcept {
    const bool packed = kind == DeviceTableKind::packed_10_bit;
    const std::uint32_t per_plane = packed ? 3 : 2;
    // In the eight-channel layout all channels share block 0. Otherwise block k holds channels
    // 6k..6k+5.
    const std::uint32_t block = eight_channel_layout ? 0 : channel / channels_per_block;
    const std::uint32_t in_block = eight_channel_layout ? channel : channel % channels_per_block;
    const std::uint32_t plane = in_block / per_plane;
    const std::uint32_t field = in_block % per_plane;
    const std::uint32_t base =
        header_size + block * device_table_block_size(kind) + grid_offset + plane * plane_size;
    if (packed) {
        // Field 0 sits at bits 20..29, field 1 at 10..19 and field 2 at 0..9. Example: packed
        // channel 4 is plane 1, field 1, so it lands at offset 16 + 96 + 16384 = 16496 with shift
        // 10.
        return {base, 20 - 10 * field};
    }
    // Example: 16-bit channel 7 outside the eight-channel layout is block 1, plane 0, field 1, so
    // it lands at offset 16 + 65760 + 96 + 2 = 65874.
    return {base + 2 * field, 0};
}

bool compute_device_table_slopes(DeviceTableKind kind, DeviceTableCurve& curve) noexcept {
    for (std::uint32_t i = 0; i < slope_entries; ++i) {
        // Equal or falling points fail before any width is formed, which keeps packed_slope from
        // dividing by zero.
        if (curve.points[i + 1] <= curve.points[i]) {
            return false;
        }
        const std::uint32_t width = curve.points[i + 1] - curve.points[i];
        if (kind == DeviceTableKind::packed_10_bit) {
            curve.slopes[i] = packed_slope(width);
        } else if (!plain_slope(width, curve.slopes[i])) {
            return false;
        }
    }
    return true;
}

void write_device_table_header(std::uint8_t* table, std::uint8_t table_id, std::uint32_t total_size,
                               std::uint32_t block_count) noexcept {
    std::memset(table, 0, header_size);
    table[1] = table_id;
    big_endian::write32(table + 4, total_size);
    big_endian::write32(table + 8, block_count);
}

void write_device_table_block(std::uint8_t* table, DeviceTableKind kind, std::uint32_t index,
                              std::uint32_t trailer_value, bool eight_channel_layout,
                              const DeviceTableCurve& curve) noexcept {
    std::uint8_t* block = table + header_size + index * device_table_block_size(kind);
    // Only the block header area is cleared, so grid values already placed in the block survive.
    std::memset(block, 0, grid_offset);
    big_endian::write32(block + 0, block_header_id);
    big_endian::write32(block + 4, trailer_value);
    big_endian::write32(block + 8, device_table_block_size(kind));
    big_endian::write32(block + 16, block_header_version);
    // Block headers number blocks from 1.
    big_endian::write32(block + 20, index + 1);
    if (kind == DeviceTableKind::packed_10_bit) {
        big_endian::write32(block + 24, packed_layout_word);
    } else {
        big_endian::write32(block + 24, plain_layout_word);
        big_endian::write32(block + 28, eight_channel_layout ? plain_eight_channel_word
                                                             : plain_six_channel_word);
        big_endian::write32(block + 32, plain_range_word);
        big_endian::write32(block + 36, plain_range_word);
        big_endian::write32(block + 52, plain_range_word);
    }
    // Curve points are widened to 32-bit words, followed directly by the 15 slopes.
    std::uint8_t* curve_bytes = block + curve_offset(kind);
    for (std::uint32_t i = 0; i < curve_entries; ++i) {
        big_endian::write32(curve_bytes + 4 * i, curve.points[i]);
    }
    std::uint8_t* slope_bytes = curve_bytes + 4 * curve_entries;
    for (std::uint32_t i = 0; i < slope_entries; ++i) {
        big_endian::write32(slope_bytes + 4 * i, curve.slopes[i]);
    }
}
