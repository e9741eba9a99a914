/*
 * Encodes csc2 device-table entries: a 108-byte header, a bit stream of channel values coded as
 * differences, spare zero bytes and a trailer that depends on the version. encode_csc2 builds the
 * stream with encode_csc2_stream and hands it to encode_csc2_with_stream, which accepts any
 * stream. The code type chooses both the width of each channel's raw first value and which
 * difference table is used. sample_csc2_channels makes channels for it.
 */
#include "tools/format_writers/colour_tables/csc2_encoder.h"

#include "tools/format_writers/colour_tables/bit_writer.h"
#include "tools/format_writers/colour_tables/table_bytes.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace colour_tables {

namespace {

std::uint8_t code_type_of(const Csc2Layout& layout) {
    // A nonzero code_type is used as given. With 0, "0011" picks 6 and every other version string
    // picks 8.
    if (layout.code_type != 0) {
        return layout.code_type;
    }
    return layout.version == "0011" ? 6 : 8;
}

// Code type 6: new = previous - d.
//   1   + 7 bits:  d = v - 32
//   01:            d = 0
//   001 + 8 bits:  d = v - 192 (v < 160), v - 64 (v >= 160)
//   000 + 11 bits: d = v - 1024
void write_difference_6(BitWriter& bits, int d) {
    // Classes are tried shortest first: d = -40 misses the 7-bit class (-32..95) and is written as
    // 001 then 152 in 8 bits.
    if (d == 0) {
        bits.write(0b01, 2);
    } else if (d >= -32 && d <= 95) {
        bits.write(1, 1);
        bits.write(static_cast<std::uint32_t>(d + 32), 7);
    } else if (d >= -192 && d <= -33) {
        bits.write(0b001, 3);
        bits.write(static_cast<std::uint32_t>(d + 192), 8);
    } else if (d >= 96 && d <= 191) {
        bits.write(0b001, 3);
        bits.write(static_cast<std::uint32_t>(d + 64), 8);
    } else if (d >= -1024 && d <= 1023) {
        bits.write(0b000, 3);
        bits.write(static_cast<std::uint32_t>(d + 1024), 11);
    } else {
        throw std::invalid_argument("difference out of range for code type 6");
    }
}

// Code type 8: new = previous + d.
//   1:             d = 0
//   01  + 8 bits:  d = v - 128
//   001 + 9 bits:  d = v - 384 (v < 256), v - 128 (v >= 256)
//   000 + 13 bits: d = v - 4096
void write_difference_8(BitWriter& bits, int d) {
    // d = 200 falls in 128..383 and is written as 001 then 328 in 9 bits; a difference outside
    // -4096..4095 throws.
    if (d == 0) {
        bits.write(1, 1);
    } else if (d >= -128 && d <= 127) {
        bits.write(0b01, 2);
        bits.write(static_cast<std::uint32_t>(d + 128), 8);
    } else if (d >= -384 && d <= -129) {
        bits.write(0b001, 3);
        bits.write(static_cast<std::uint32_t>(d + 384), 9);
    } else if (d >= 128 && d <= 383) {
        bits.write(0b001, 3);
        bits.write(static_cast<std::uint32_t>(d + 128), 9);
    } else if (d >= -4096 && d <= 4095) {
        bits.write(0b000, 3);
        bits.write(static_cast<std::uint32_t>(d + 4096), 13);
    } else {
        throw std::invalid_argument("difference out of range for code type 8");
    }
}

} // namespace

std::vector<std::uint8_t> encode_csc2_stream(const Csc2Layout& layout) {
    const std::uint8_t code_type = code_type_of(layout);
    BitWriter bits;
    for (const std::vector<std::uint16_t>& channel : layout.channels) {
        // Every channel must hold exactly csc2_node_count values; one that does not throws before
        // any later channel is coded.
        if (channel.size() != csc2_node_count) {
            throw std::invalid_argument("a channel holds 4096 values");
        }
        // The first value is written raw, in 10 bits for code type 6 and 12 otherwise; BitWriter
        // keeps only that many low bits.
        bits.write(channel[0], code_type == 6 ? 10 : 12);
        for (std::size_t n = 1; n < channel.size(); ++n) {
            // The difference is taken in int so it can go negative. Type 6 codes previous minus
            // new, hence the negation, and any code type other than 6 uses the type 8 table.
            const int step = int{channel[n]} - int{channel[n - 1]};
            if (code_type == 6) {
                write_difference_6(bits, -step);
            } else {
                write_difference_8(bits, step);
            }
        }
    }
    // One padding covers the whole stream, since the channels follow one another bit for bit.
    bits.pad_to_word();
    return bits.bytes();
}

std::vector<std::uint8_t> encode_csc2(const Csc2Layout& layout) {
    return encode_csc2_with_stream(layout, encode_csc2_stream(layout));
}

std::vector<std::uint8_t> encode_csc2_with_stream(const Csc2Layout& layout,
                                                  const std::vector<std::uint8_t>& stream) {
    // The header starts as 108 zero bytes, so a version shorter than four characters leaves zeros
    // in its place, and a longer one is cut to four.
    std::vector<std::uint8_t> bytes(108, 0);
    std::copy_n("csc2", 4, bytes.begin());
    std::copy_n(layout.version.begin(), std::min<std::size_t>(4, layout.version.size()),
                bytes.begin() + 4);
    bytes[8] = layout.inputs;
    bytes[9] = layout.outputs;
    bytes[10] = layout.grid_points;
    bytes[11] = code_type_of(layout);
    // Offsets 12..107: each of the three axes gets the same 16 coordinates, 32 bytes apart,
    // filling the header exactly.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (std::size_t i = 0; i < 16; ++i) {
            put_be16(bytes, 12 + 32 * axis + 2 * i, layout.coordinates[i]);
        }
    }
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    bytes.insert(bytes.end(), layout.spare_bytes, 0);
    // "0011" ends with the table id and then the 32-bit trailer value (5 bytes); any other version
    // ends with the trailer value, the table id and the flag (6 bytes).
    if (layout.version == "0011") {
        bytes.push_back(layout.table_id);
        append_be32(bytes, layout.trailer_value);
    } else {
        append_be32(bytes, layout.trailer_value);
        bytes.push_back(layout.table_id);
        bytes.push_back(layout.flag);
    }
    return bytes;
}

std::vector<std::vector<std::uint16_t>> sample_csc2_channels(std::size_t count, std::uint16_t limit,
                                                             std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<std::uint16_t>> channels(count,
                                                     std::vector<std::uint16_t>(csc2_node_count));
    for (std::vector<std::uint16_t>& channel : channels) {
        // Each channel starts from its own random value, and node 0 already takes a step or a jump
        // from it.
        int value = static_cast<int>(random() % limit);
        for (std::uint16_t& node : channel) {
            // Mostly small steps, sometimes a jump anywhere in range.
            if (random() % 16 == 0) {
                value = static_cast<int>(random() % limit);
            } else {
                value += static_cast<int>(random() % 401) - 200;
            }
            // Clamping keeps values in 0..limit-1, so no difference is larger than limit-1. A
            // limit of 1024 or less keeps every difference within code type 6's -1024..1023.
            value = std::clamp(value, 0, limit - 1);
            node = static_cast<std::uint16_t>(value);
        }
    }
    return channels;
}

} // namespace colour_tables
