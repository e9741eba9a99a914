/*
 * Compiles an mpht level table into a 16-bit device table. hbc2_create_mpht validates the header,
 * then either reports the size or requires the caller's buffer to match it exactly before
 * compiling. Compiling clears the output and writes the table header and blocks, using a curve
 * built from the first level axis. For each channel it then writes only the 16 grey-axis nodes,
 * each holding that channel's sample times its gain, where the gain is interpolated at (p, q).
 * Every read past the fixed header is checked against the table size, so a short table fails
 * instead of being read beyond its end.
 */
#include "colour/level_table.h"

#include "colour/big_endian.h"
#include "colour/device_table_format.h"
#include "colour/level_table_check.h"
#include "colour/level_table_gain.h"

#include <cstring>

namespace {

constexpr std::uint32_t levels_offset = 20;
constexpr std::uint32_t samples_offset = 116;
constexpr std::uint32_t sample_bytes_per_channel = 32;
// Gains are fixed-point: a raw value of 1048576 is a gain of 1.0.
constexpr double gain_unit = 1.0 / 1048576.0;
constexpr double full_level = 4095.0;
constexpr DeviceTableKind kind = DeviceTableKind::plain_16_bit;

bool inside(const TableBuffer& table, std::uint64_t offset, std::uint64_t length) {
    // Working in 64-bit keeps offset + length from wrapping.
    return offset + length <= table.size;
}

// Scales the grey-axis levels so that the last one becomes 4095, truncating.
bool read_levels(const TableBuffer& table, DeviceTableCurve& curve) {
    if (!inside(table, levels_offset, 2 * device_table::curve_entries)) {
        return false;
    }
    const std::uint8_t* levels = table.data + levels_offset;
    const std::uint16_t last = big_endian::read16(levels + 2 * 15);
    if (last == 0) {
        return false;
    }
    for (std::uint32_t i = 0; i < device_table::curve_entries; ++i) {
        const double scaled =
            big_endian::read16(levels + 2 * i) / static_cast<double>(last) * full_level;
        // Every level lies below the last one when the gaps rise; a higher one
        // fails here rather than wrapping into a plausible value.
        if (scaled > full_level) {
            return false;
        }
        curve.points[i] = static_cast<std::uint16_t>(scaled);
    }
    // With 16-bit slopes, each gap between scaled points must lie within 65..1024, or the table is
    // refused.
    return compute_device_table_slopes(kind, curve);
}

// The 12-bit level of sample j of a channel. Every read needs two bytes left
// in the table; one-byte samples lie 16 to a channel.
bool read_sample(const TableBuffer& table, std::uint8_t encoding, std::uint32_t channel,
                 std::uint32_t j, std::uint32_t& level) {
    // Encoding 3 uses one byte per sample, 16 bytes per channel. The other encodings use two bytes
    // per sample, 32 per channel.
    const std::uint32_t offset =
        encoding == 3 ? samples_offset + 16 * channel + j : samples_offset + 32 * channel + 2 * j;
    if (!inside(table, offset, 2)) {
        return false;
    }
    const std::uint8_t* sample = table.data + offset;
    const std::uint32_t value = big_endian::read16(sample);
    switch (encoding) {
    case 0:
        // Encoding 0 keeps the top 12 of 16 bits.
        level = value >> 4;
        break;
    case 1:
        // Encoding 1 passes the value through unchanged, and node_level clamps anything above
        // 4095.
        level = value;
        break;
    case 2:
        // Encoding 2 widens 10 bits to 12: 1023 becomes 4092 + 3 = 4095.
        level = (value << 2) + (value >> 8);
        break;
    default:
        // Encoding 3 widens the first byte to 12 bits: 255 becomes 4080 + 15 = 4095.
        level = (std::uint32_t{sample[0]} << 4) + (sample[0] >> 4);
        break;
    }
    return true;
}

// The gain of one channel at (p, q); gains are unsigned, so none is negative.
bool read_gain(const TableBuffer& table, const LevelTableHeader& header, std::uint32_t channel,
               int p, int q, double& gain) {
    const std::uint32_t count = header.channel_count;
    // The gains follow 32 sample bytes per channel whatever the encoding. Example: six channels
    // put them at 116 + 192 = 308 and need 240 bytes.
    const std::uint64_t gains_offset =
        samples_offset + std::uint64_t{sample_bytes_per_channel} * count;
    if (!inside(table, gains_offset, 4ull * balance_table_vertices * count)) {
        return false;
    }
    double gains[balance_vertices];
    for (int vertex = 0; vertex < balance_table_vertices; ++vertex) {
        // Gains are stored vertex by vertex, so channel c of vertex v lies at 4 * (v * count + c).
        const std::uint8_t* raw = table.data + gains_offset + 4 * (vertex * count + channel);
        gains[vertex] = big_endian::read32(raw) * gain_unit;
    }
    // Vertices 10..14 must be derived before interpolating, because the triangles use them.
    derive_balance_vertices(gains);
    gain = balance_gain(gains, p, q);
    return true;
}

std::uint16_t node_level(std::uint32_t sample, double gain) {
    const double level = sample * gain;
    // Zero, negative and NaN products all become 0. The next line clamps anything larger than
    // 4095.
    if (!(level > 0)) {
        return 0;
    }
    return static_cast<std::uint16_t>(level < full_level ? level : full_level);
}

bool fill_channel(const TableBuffer& table, const LevelTableHeader& header, std::uint32_t channel,
                  int p, int q, std::uint8_t* out) {
    double gain = 0;
    if (!read_gain(table, header, channel, p, q, gain)) {
        return false;
    }
    const DeviceTableChannelPlace place = device_table_channel_place(kind, channel, false);
    // Node (j, j, j) has index 273 j. Example: j = 15 gives node 4095, the last node of the grid.
    constexpr std::uint32_t grey_node_step = 16 * 16 + 16 + 1;
    for (std::uint32_t j = 0; j < device_table::grid_points; ++j) {
        std::uint32_t sample = 0;
        if (!read_sample(table, header.sample_encoding, channel, j, sample)) {
            return false;
        }
        std::uint8_t* node = out + place.offset + device_table::node_stride * grey_node_step * j;
        big_endian::write16(node, node_level(sample, gain));
    }
    return true;
}

bool compile(const TableBuffer& table, const LevelTableHeader& header, int p, int q,
             const TableBuffer& out) {
    // Clearing first leaves every grid node off the grey axis at zero.
    std::memset(out.data, 0, out.size);
    DeviceTableCurve curve{};
    if (!read_levels(table, curve)) {
        return false;
    }
    const std::uint32_t blocks = device_table_block_count(header.channel_count);
    // The total size written is out.size, which hbc2_create_mpht has already required to equal the
    // computed size.
    write_device_table_header(out.data, header.table_id, out.size, blocks);
    for (std::uint32_t block = 0; block < blocks; ++block) {
        // The eight-channel layout is never used here, so channels 6..11 go to block 1.
        write_device_table_block(out.data, kind, block, header.block_value, false, curve);
    }
    for (std::uint32_t channel = 0; channel < header.channel_count; ++channel) {
        if (!fill_channel(table, header, channel, p, q, out.data)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int32_t hbc2_create_mpht(const TableBuffer* table, TableBuffer* out, std::int8_t p,
                              std::int8_t q) noexcept {
    if (table == nullptr || table->data == nullptr || table->size == 0 || out == nullptr ||
        p < -100 || p > 100 || q < -40 || q > 40) {
        return 0;
    }
    LevelTableHeader header{};
    if (check_level_table(*table, header) != LevelTableStatus::ok) {
        return 0;
    }
    const std::uint32_t size =
        device_table_size(kind, device_table_block_count(header.channel_count));
    // A null data pointer asks only for the size. Nothing is compiled.
    if (out->data == nullptr) {
        out->size = size;
        return 1;
    }
    // Anything but an exact match fails, because compile clears and sizes the table by out->size.
    if (out->size != size) {
        return 0;
    }
    return compile(*table, header, p, q, *out) ? 1 : 0;
}
