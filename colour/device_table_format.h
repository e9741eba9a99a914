#pragma once

#include <cstdint>

// The printer-side colour table as the printer receives it inside the raster
// command stream: a 16-byte table header followed by blocks of a fixed size.
// Each block carries a block header, the 16 x 16 x 16 grids of up to six
// output channels (eight in the eight-channel layout), an input curve and a
// slope table. All numbers are big-endian.
//
// Two kinds exist: 10-bit grid values packed three to a 32-bit word, and
// 16-bit grid values stored two to a 32-bit word.
enum class DeviceTableKind : std::uint8_t { none = 0, packed_10_bit = 1, plain_16_bit = 2 };

namespace device_table {

inline constexpr std::uint32_t header_size = 16;
inline constexpr std::uint32_t grid_points = 16;
inline constexpr std::uint32_t node_count = grid_points * grid_points * grid_points;
inline constexpr std::uint32_t node_stride = 4;
inline constexpr std::uint32_t grid_offset = 96;
inline constexpr std::uint32_t plane_size = node_count * node_stride;
inline constexpr std::uint32_t curve_entries = 16;
inline constexpr std::uint32_t slope_entries = 15;
inline constexpr std::uint32_t channels_per_block = 6;
inline constexpr std::uint32_t eight_channel_count = 8;
inline constexpr std::uint32_t packed_block_size = 32988;
inline constexpr std::uint32_t plain_block_size = 65760;

} // namespace device_table

// The input curve: the 16 axis-0 grid coordinates scaled to the grid value
// range, and the slope between each pair of neighbours.
struct DeviceTableCurve {
    std::uint16_t points[device_table::curve_entries];
    std::uint32_t slopes[device_table::slope_entries];
};

// Where one output channel's grid lies: node n of the channel is at
// offset + 4 n from the start of the table; a packed channel sits at shift
// within each node word.
struct DeviceTableChannelPlace {
    std::uint32_t offset;
    unsigned shift;
};

std::uint32_t device_table_block_size(DeviceTableKind kind) noexcept;

// (channels - 1) / 6 + 1 with division toward zero: 1 for 0..6 channels,
// 2 for 7..12.
std::uint32_t device_table_block_count(int channels) noexcept;

std::uint32_t device_table_size(DeviceTableKind kind, std::uint32_t block_count) noexcept;

DeviceTableChannelPlace device_table_channel_place(DeviceTableKind kind, std::uint32_t channel,
                                                   bool eight_channel_layout) noexcept;

// Fills curve.slopes from curve.points. Fails when a neighbour gap has no
// slope in the kind's encoding: for packed tables a gap that does not rise,
// for 16-bit tables a gap outside 65..1024.
bool compute_device_table_slopes(DeviceTableKind kind, DeviceTableCurve& curve) noexcept;

// Writes the table header: table id, total size and block count. The table
// must hold at least the header.
void write_device_table_header(std::uint8_t* table, std::uint8_t table_id, std::uint32_t total_size,
                               std::uint32_t block_count) noexcept;

// Writes block index's header, input curve and slope table into a table that
// holds at least device_table_size(kind, index + 1) bytes.
void write_device_table_block(std::uint8_t* table, DeviceTableKind kind, std::uint32_t index,
                              std::uint32_t trailer_value, bool eight_channel_layout,
                              const DeviceTableCurve& curve) noexcept;
