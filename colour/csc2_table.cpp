/*
 * Decides whether a table entry is a valid csc2 device table and fills Csc2TableInfo along the
 * way. The tag selects plain or csc2, read_header checks the fixed fields and reads a trailer
 * whose layout depends on the version, and scale_coordinates builds the curve. A trial decode of
 * every channel the layout needs then shows that the value stream is complete; any failure gives
 * invalid.
 */
#include "colour/csc2_table.h"

#include "colour/big_endian.h"
#include "colour/csc2_value_stream.h"

#include <cstring>

namespace {

constexpr std::uint32_t version_10_bit = 0x30303131u; // "0011"
constexpr std::uint32_t version_16_bit = 0x30303132u; // "0012"
constexpr std::uint32_t coordinates_offset = 12;

// An entry must be longer than its fixed header and the two stream words that
// are read before the first value.
constexpr std::uint32_t shortest_entry = Csc2ValueStream::stream_offset + 8 + 1;

// Needs info.entry_size set, as the trailer is read back from the entry's end.
bool read_header(const std::uint8_t* entry, Csc2TableInfo& info) {
    const std::uint32_t version = big_endian::read32(entry + 4);
    if (version != version_10_bit && version != version_16_bit) {
        return false;
    }
    const bool sixteen_bit = version == version_16_bit;
    info.output_count = entry[9];
    info.code_type = entry[11];
    if (entry[8] != 3 || info.output_count < 4 || info.output_count > 12 ||
        entry[10] != device_table::grid_points || info.code_type != (sixteen_bit ? 8 : 6)) {
        return false;
    }
    const std::uint8_t* end = entry + info.entry_size;
    // The trailers differ: 16-bit entries end in a 4-byte value, the id and a flag byte, while
    // 10-bit entries put the id before a final 4-byte value and have no flag.
    if (sixteen_bit) {
        info.trailer_value = big_endian::read32(end - 6);
        info.table_id = end[-2];
        info.flag_byte = end[-1];
    } else {
        info.trailer_value = big_endian::read32(end - 4);
        info.table_id = end[-5];
        info.flag_byte = 0;
    }
    // Each version carries its own value width: 10-bit values would not fill a
    // 16-bit table's blocks, and 12-bit values would spill out of the packed
    // 10-bit fields.
    info.kind = csc2_table_kind(info.table_id);
    const DeviceTableKind version_kind =
        sixteen_bit ? DeviceTableKind::plain_16_bit : DeviceTableKind::packed_10_bit;
    return info.kind == version_kind;
}

// Scales the axis-0 coordinates to the grid value range, rounding to nearest.
bool scale_coordinates(const std::uint8_t* entry, Csc2TableInfo& info) {
    const std::uint8_t* coordinates = entry + coordinates_offset;
    // The sixteenth coordinate is the divisor; a zero would divide by zero.
    const std::uint16_t last = big_endian::read16(coordinates + 2 * 15);
    if (last == 0) {
        return false;
    }
    const double range = info.kind == DeviceTableKind::packed_10_bit ? 1023.0 : 4095.0;
    for (std::uint32_t i = 0; i < device_table::curve_entries; ++i) {
        const double coordinate = big_endian::read16(coordinates + 2 * i);
        // For example, a 10-bit table whose last coordinate is 1000 scales 500 to 500 / 1000 ×
        // 1023 + 0.5 = 512.0, stored as 512.
        const double scaled = coordinate / last * range + 0.5;
        // A coordinate larger than the last one can scale past the 16-bit field, and it is
        // rejected.
        if (scaled >= 65536.0) {
            return false;
        }
        info.curve.points[i] = static_cast<std::uint16_t>(scaled);
    }
    return compute_device_table_slopes(info.kind, info.curve);
}

bool value_stream_is_complete(const Csc2TableInfo& info) {
    // Values are decoded into a scratch buffer and discarded; only success counts.
    Csc2ValueStream stream(info.entry, info.entry_size, info.code_type);
    std::uint16_t values[device_table::node_count];
    for (std::uint32_t channel = 0; channel < info.decoded_channels; ++channel) {
        if (!stream.decode_channel(values)) {
            return false;
        }
    }
    return true;
}

} // namespace

DeviceTableKind csc2_table_kind(std::uint8_t table_id) noexcept {
    switch (table_id) {
    case 0x25:
    case 0x26:
    case 0x48:
    case 0x49:
        return DeviceTableKind::packed_10_bit;
    default:
        break;
    }
    // Ids in neither set give none, which read_header rejects, since neither version kind is none.
    if ((table_id >= 0x30 && table_id <= 0x36) || (table_id >= 0x50 && table_id <= 0x58)) {
        return DeviceTableKind::plain_16_bit;
    }
    return DeviceTableKind::none;
}

Csc2Classification classify_csc2_table(const std::uint8_t* entry, std::uint32_t entry_size,
                                       Csc2TableInfo& info) noexcept {
    // Without the tag the entry is plain, and info is left as it was.
    if (entry_size < 4 || std::memcmp(entry, "csc2", 4) != 0) {
        return Csc2Classification::plain;
    }
    info = {};
    info.entry = entry;
    info.entry_size = entry_size;
    if (entry_size < shortest_entry || !read_header(entry, info) ||
        !scale_coordinates(entry, info)) {
        return Csc2Classification::invalid;
    }
    // Only 16-bit entries can set the flag byte; a 10-bit header stores 0.
    const bool eight_channel_layout = info.flag_byte != 0;
    info.block_count = device_table_block_count(info.output_count);
    info.expanded_size = device_table_size(info.kind, info.block_count);
    // With the flag set and more than eight outputs, only eight_channel_count channels are
    // decoded; decoded_channels must be set before the stream check reads it.
    info.decoded_channels = eight_channel_layout && info.output_count > 8
                                ? device_table::eight_channel_count
                                : info.output_count;
    return value_stream_is_complete(info) ? Csc2Classification::valid : Csc2Classification::invalid;
}
