/*
 * Expands a compressed table that classify_csc2_table has accepted into the device table layout.
 * The output is cleared first. Then the table header and every block's header, curve and slope
 * table are written. After that, each of info.decoded_channels channels is decoded in order from
 * one continuous value stream and scattered into its grid.
 */
#include "colour/device_table_expansion.h"

#include "colour/big_endian.h"
#include "colour/csc2_value_stream.h"

#include <cstring>

namespace {

void place_channel(const Csc2TableInfo& info, std::uint32_t channel,
                   const std::uint16_t (&values)[device_table::node_count], std::uint8_t* out) {
    const DeviceTableChannelPlace place =
        device_table_channel_place(info.kind, channel, info.flag_byte != 0);
    std::uint8_t* node = out + place.offset;
    for (std::uint32_t n = 0; n < device_table::node_count;
         ++n, node += device_table::node_stride) {
        // Packed values are ORed into their node word, so this depends on the output having been
        // cleared first.
        if (info.kind == DeviceTableKind::packed_10_bit) {
            // Masked to the field, so that no value reaches a neighbouring channel.
            const std::uint32_t field = std::uint32_t{values[n] & 0x3FFu} << place.shift;
            big_endian::write32(node, big_endian::read32(node) | field);
        } else {
            big_endian::write16(node, values[n]);
        }
    }
}

} // namespace

bool expand_csc2_table(const Csc2TableInfo& info, std::uint8_t* out,
                       std::uint32_t capacity) noexcept {
    // Clearing happens before the size check, so the output is cleared even when the expansion
    // fails.
    std::memset(out, 0, capacity);
    if (capacity < info.expanded_size) {
        return false;
    }
    write_device_table_header(out, info.table_id, info.expanded_size, info.block_count);
    for (std::uint32_t block = 0; block < info.block_count; ++block) {
        write_device_table_block(out, info.kind, block, info.trailer_value, info.flag_byte != 0,
                                 info.curve);
    }
    // A single stream serves every channel, because each channel's bits follow directly after the
    // previous one's.
    Csc2ValueStream stream(info.entry, info.entry_size, info.code_type);
    std::uint16_t values[device_table::node_count];
    for (std::uint32_t channel = 0; channel < info.decoded_channels; ++channel) {
        if (!stream.decode_channel(values)) {
            // A failure leaves the channels placed so far in the output.
            return false;
        }
        place_channel(info, channel, values, out);
    }
    return true;
}
