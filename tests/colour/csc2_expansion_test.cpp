/*
 * Tests how hbc2_extract_table turns a csc2 entry of a table container into the expanded device
 * table. Each entry is encoded by the table writers and wrapped in a one-entry container. It is
 * sized by a first call with a null target, then filled by a second call into a guarded buffer.
 * DeviceTableView reads back the headers, curve points, slopes and grid values. Further tests pin
 * the bit order and sign of difference codes, the clipping of packed 10-bit values, slope bands,
 * rejection of malformed entries at the size query, capacity handling, and verbatim copying of
 * entries that are not csc2.
 */
#include "colour/table_extract.h"

#include "tests/support/colour/device_table_view.h"
#include "tests/support/colour/guarded_buffer.h"
#include "tools/format_writers/colour_tables/bit_writer.h"
#include "tools/format_writers/colour_tables/csc2_encoder.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using colour_tables::BitWriter;
using colour_tables::build_table_container;
using colour_tables::Csc2Layout;
using colour_tables::encode_csc2;
using colour_tables::encode_csc2_with_stream;
using colour_tables::sample_csc2_channels;
using test_support::DeviceTableView;
using test_support::GuardedBuffer;

using test_support::untouched_size;
// Every test stores its single entry under this name and extracts it by the same name.
constexpr const char* table_name = "h_srgb_per";

// The result of both calls of an extraction of one entry.
struct Extraction {
    std::int32_t query_result = 0;
    // untouched_size marks a size the call never wrote, so a failing call can be told apart from
    // one that reports a size.
    std::uint32_t query_size = untouched_size;
    std::int32_t fill_result = 0;
    std::uint32_t fill_size = untouched_size;
    // The whole guarded buffer, as far as its capacity reaches.
    std::vector<std::uint8_t> table;
};

// Runs the two-call protocol and records both calls. When the size query does not return 1, the
// fill fields keep their defaults and no buffer is made.
Extraction extract(const std::vector<std::uint8_t>& entry) {
    std::vector<std::uint8_t> container = build_table_container({{table_name, entry, {}, {}}});
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    Extraction result;
    // A null target asks only for the size the expanded table needs.
    TableBuffer out{untouched_size, nullptr};
    result.query_result = hbc2_extract_table(&in, &out, table_name);
    result.query_size = out.size;
    if (result.query_result != 1) {
        return result;
    }
    // The buffer holds exactly the queried size, so any write past it trips the guards.
    GuardedBuffer buffer(out.size);
    out.data = buffer.data();
    result.fill_result = hbc2_extract_table(&in, &out, table_name);
    result.fill_size = out.size;
    EXPECT_TRUE(buffer.guards_intact());
    result.table.assign(buffer.data(), buffer.data() + buffer.capacity());
    return result;
}

// A 16-byte header plus one block, or two blocks when there are more than six outputs. Blocks are
// 32988 bytes for version 0011 and 65760 otherwise, so version 0012 with four outputs gives 65776
// and version 0011 with seven gives 65992.
std::uint32_t expanded_size(const std::string& version, int outputs) {
    const std::uint32_t blocks = outputs > 6 ? 2 : 1;
    return 16 + blocks * (version == "0011" ? 32988 : 65760);
}

// A channel of 4096 equal values: the raw value, then 4095 zero differences
// (the two bits 0 1 for code type 6, the single bit 1 for code type 8).
void write_equal_values(BitWriter& bits, int code_type, std::uint32_t value, int count = 4096) {
    // The raw first value takes 10 bits for code type 6 and 12 bits for code type 8.
    bits.write(value, code_type == 6 ? 10 : 12);
    // Each further node repeats the previous one. For code type 6, 01 is class 1 with difference
    // 0; for code type 8, 1 is class 0 with difference 0.
    for (int n = 1; n < count; ++n) {
        if (code_type == 6) {
            bits.write(0b01, 2);
        } else {
            bits.write(0b1, 1);
        }
    }
}

// Takes the writer by value, so the caller's bits stay as they are. Appending three zero channels
// after one hand-written channel completes a four-output stream.
std::vector<std::uint8_t> zero_channels_after(BitWriter bits, int code_type, int channels) {
    for (int c = 0; c < channels; ++c) {
        write_equal_values(bits, code_type, 0);
    }
    bits.pad_to_word();
    return bits.bytes();
}

// Sets only the version, id and output count; every other field keeps the Csc2Layout default.
Csc2Layout layout_for(const std::string& version, std::uint8_t id, int outputs) {
    Csc2Layout layout;
    layout.version = version;
    layout.table_id = id;
    layout.outputs = static_cast<std::uint8_t>(outputs);
    return layout;
}

struct RoundTripCase {
    std::string version;
    std::uint8_t table_id;
    int outputs;
    // Any nonzero flag selects the eight-channel placement.
    std::uint8_t flag;
};

// Every grid word field that belongs to no decoded channel must stay zero.
void expect_unused_grid_fields_zero(const DeviceTableView& view, const RoundTripCase& c,
                                    int decoded) {
    const bool packed = c.version == "0011";
    const int blocks = view.block_count();
    for (int block = 0; block < blocks; ++block) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int field = 0; field < (packed ? 3 : 2); ++field) {
                const int in_block = plane * (packed ? 3 : 2) + field;
                const int channel = c.flag != 0 ? (block == 0 ? in_block : decoded)
                                                : (in_block < 6 ? block * 6 + in_block : decoded);
                // Packed blocks use only two planes, since 2 × 3 fields already hold six channels.
                if (packed && plane >= 2) {
                    continue;
                }
                for (int node = 0; node < 4096; ++node) {
                    // Past the 96-byte block header, each plane is 4096 nodes of 4-byte words,
                    // 16384 bytes.
                    const std::size_t word = view.block_offset(block) + 96 +
                                             static_cast<std::size_t>(plane) * 16384 + 4 * node;
                    if (packed) {
                        // The two bits above the three packed fields must stay clear in every word
                        // of the used planes.
                        ASSERT_EQ(view.word(word) >> 30, 0u);
                    }
                    if (channel < decoded) {
                        continue;
                    }
                    // Field 0 is the highest: bits 20 to 29 when packed, the first big-endian half
                    // otherwise.
                    const std::uint32_t value =
                        packed ? (view.word(word) >> (20 - 10 * field)) & 0x3FF
                               : (std::uint32_t{view.byte(word + 2 * field)} << 8) |
                                     view.byte(word + 2 * field + 1);
                    ASSERT_EQ(value, 0u) << "block " << block << " plane " << plane << " field "
                                         << field << " node " << node;
                }
            }
        }
    }
}

// Pins the fixed words of a block header. Only the trailer, the block number counted from 1, the
// size, and the words that depend on version and flag vary.
void expect_block_header(const DeviceTableView& view, int block, const RoundTripCase& c,
                         std::uint32_t trailer) {
    const bool packed = c.version == "0011";
    EXPECT_EQ(view.block_word(block, 0), 18u);
    // The layout's trailer_value is repeated in every block.
    EXPECT_EQ(view.block_word(block, 4), trailer);
    EXPECT_EQ(view.block_word(block, 8), packed ? 32988u : 65760u);
    EXPECT_EQ(view.block_word(block, 12), 0u);
    EXPECT_EQ(view.block_word(block, 16), 1u);
    EXPECT_EQ(view.block_word(block, 20), static_cast<std::uint32_t>(block + 1));
    EXPECT_EQ(view.block_word(block, 24), packed ? 0xE0000000u : 0xC8000000u);
    // The word at 28 follows the flag for version 0012 and is zero for version 0011.
    const std::uint32_t layout = c.flag != 0 ? 0x27000002u : 0x05A00000u;
    EXPECT_EQ(view.block_word(block, 28), packed ? 0u : layout);
    for (std::size_t offset = 32; offset < 96; offset += 4) {
        // In 16-bit blocks the words at 32, 36 and 52 hold 0x8000FFFF; all other words up to 96
        // are zero.
        const bool range_word = offset == 32 || offset == 36 || offset == 52;
        EXPECT_EQ(view.block_word(block, offset), !packed && range_word ? 0x8000FFFFu : 0u)
            << "block header word at " << offset;
    }
}

TEST(Csc2Expansion, RoundTripsThroughTheDeviceTableLayout) {
    // The expected packed curve splits 1023 into 15 widths of 68 or 69.
    const std::uint32_t packed_curve[16] = {0,   68,  136, 205, 273, 341, 409, 477,
                                            546, 614, 682, 750, 818, 887, 955, 1023};
    std::vector<RoundTripCase> cases;
    // Each output count is tried packed, 16-bit, and 16-bit with the flag; counts 5, 9 and 8
    // follow, the last with flag 0x80.
    for (int outputs : {4, 6, 7, 12}) {
        cases.push_back({"0011", 0x25, outputs, 0});
        cases.push_back({"0012", 0x30, outputs, 0});
        cases.push_back({"0012", 0x58, outputs, 1});
    }
    cases.push_back({"0011", 0x49, 5, 0});
    cases.push_back({"0012", 0x50, 9, 0});
    cases.push_back({"0012", 0x36, 8, 0x80});

    // The seed advances with each case, so each case gets different channel data and a different
    // trailer value.
    std::uint32_t seed = 1;
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.version + " outputs " + std::to_string(c.outputs) + " flag " +
                     std::to_string(c.flag));
        const bool packed = c.version == "0011";
        // With the flag byte set the stream holds at most eight channels.
        const int decoded = c.flag != 0 && c.outputs > 8 ? 8 : c.outputs;
        Csc2Layout layout = layout_for(c.version, c.table_id, c.outputs);
        layout.flag = c.flag;
        layout.trailer_value = 0xA1B2C3D4u + seed;
        layout.channels =
            sample_csc2_channels(static_cast<std::size_t>(decoded), packed ? 1024 : 4096, seed++);

        const Extraction result = extract(encode_csc2(layout));
        ASSERT_EQ(result.query_result, 1);
        // The size depends only on version and output count, not on how many channels the flag
        // lets the stream hold.
        ASSERT_EQ(result.query_size, expanded_size(c.version, c.outputs));
        ASSERT_EQ(result.fill_result, 1);
        EXPECT_EQ(result.fill_size, result.query_size);

        const DeviceTableView view(result.table.data(), result.table.size(), packed ? 1 : 2,
                                   c.flag != 0);
        // The stored csc2 magic is not kept: byte 0 of the expanded table is zero.
        EXPECT_EQ(view.byte(0), 0);
        EXPECT_EQ(view.table_id(), c.table_id);
        EXPECT_EQ(view.total_size(), result.query_size);
        // Word 8 holds the block count.
        EXPECT_EQ(view.word(8), c.outputs > 6 ? 2u : 1u);
        EXPECT_EQ(view.word(12), 0u);
        for (int block = 0; block < view.block_count(); ++block) {
            expect_block_header(view, block, c, layout.trailer_value);
            for (int i = 0; i < 16; ++i) {
                // 16-bit curves are 273 × i, ending at 4095.
                EXPECT_EQ(view.curve(block, i), packed ? packed_curve[i] : 273u * i);
            }
            for (int i = 0; i < 15; ++i) {
                const std::uint32_t width = packed_curve[i + 1] - packed_curve[i];
                // Packed slopes depend on the width: 964 for 68 and 950 for 69. Every 16-bit width
                // is 273, which gives 0x11E02 as in the width-band test.
                EXPECT_EQ(view.slope(block, i), packed ? (width == 68 ? 964u : 950u) : 0x11E02u);
            }
            if (!packed) {
                // 65756 is the last word of a 65760-byte block.
                EXPECT_EQ(view.block_word(block, 65756), 0u);
            }
        }
        for (int channel = 0; channel < decoded; ++channel) {
            for (int node = 0; node < 4096; ++node) {
                // The ASSERT stops at the first wrong node instead of reporting thousands.
                ASSERT_EQ(view.value(channel, node), layout.channels[channel][node])
                    << "channel " << channel << " node " << node;
            }
        }
        expect_unused_grid_fields_zero(view, c, decoded);
    }
}

// Encodes constant channels and reads raw big-endian words at offsets computed by hand, without
// going through DeviceTableView.
TEST(Csc2Expansion, ChannelPlacementByHand) {
    // Channel c holds the value 100 + c everywhere; read back at fixed offsets.
    const auto constant_table = [](const std::string& version, std::uint8_t id, int outputs,
                                   std::uint8_t flag) {
        Csc2Layout layout = layout_for(version, id, outputs);
        layout.flag = flag;
        const int decoded = flag != 0 && outputs > 8 ? 8 : outputs;
        for (int c = 0; c < decoded; ++c) {
            layout.channels.emplace_back(4096, static_cast<std::uint16_t>(100 + c));
        }
        return extract(encode_csc2(layout)).table;
    };
    const auto word = [](const std::vector<std::uint8_t>& t, std::size_t at) {
        return (std::uint32_t{t[at]} << 24) | (std::uint32_t{t[at + 1]} << 16) |
               (std::uint32_t{t[at + 2]} << 8) | t[at + 3];
    };

    // Packed, four outputs: channels 0..2 in plane 0, channel 3 in field 0 of plane 1.
    const std::vector<std::uint8_t> four = constant_table("0011", 0x26, 4, 0);
    // 33004 = 16 + 32988, one packed block.
    ASSERT_EQ(four.size(), 33004u);
    // Node 0 of plane 0 lies after the 16-byte table header and the 96-byte block header.
    EXPECT_EQ(word(four, 16 + 96), (100u << 20) | (101u << 10) | 102u);
    // Plane 1 starts 16384 bytes later; with four outputs its fields 1 and 2 stay empty.
    EXPECT_EQ(word(four, 16 + 96 + 16384), 103u << 20);

    // Packed, seven outputs: channel 6 is field 0 of block 1, whose curve lies
    // at 16 + 32988 + 32864.
    const std::vector<std::uint8_t> seven = constant_table("0011", 0x48, 7, 0);
    ASSERT_EQ(seven.size(), 16u + 2 * 32988);
    // Node 4095 of block 1, plane 0, holds channel 6 in field 0 and no other channel in that word.
    EXPECT_EQ(word(seven, 16 + 32988 + 96 + 4 * 4095), 106u << 20);
    // The second curve point, 68, follows the two 16384-byte planes of block 1.
    EXPECT_EQ(word(seven, 16 + 32988 + 32864 + 4), 68u);

    // 16-bit, seven outputs: channel 6 is the first half of block 1's plane 0.
    const std::vector<std::uint8_t> plain = constant_table("0012", 0x31, 7, 0);
    EXPECT_EQ(word(plain, 16 + 65760 + 96), 106u << 16);
    // Plane 2 of block 0 holds channels 4 and 5.
    EXPECT_EQ(word(plain, 16 + 96 + 2 * 16384), (104u << 16) | 105u);

    // Eight-channel layout, twelve outputs: channels 6 and 7 in block 0's plane 3,
    // block 1 without grid values.
    const std::vector<std::uint8_t> eight = constant_table("0012", 0x52, 12, 1);
    EXPECT_EQ(word(eight, 16 + 96 + 3 * 16384), (106u << 16) | 107u);
    // Block 1 keeps its header but holds no grid value.
    EXPECT_EQ(word(eight, 16 + 65760 + 96), 0u);
    // Block 1's layout word still follows the flag.
    EXPECT_EQ(word(eight, 16 + 65760 + 28), 0x27000002u);
}

// One hand-written difference: the class prefix and the payload, each with its bit count, and the
// value expected at node 1.
struct BitCase {
    const char* what;
    int code_type;
    std::uint32_t prefix;
    unsigned prefix_bits;
    std::uint32_t payload;
    unsigned payload_bits;
    std::uint32_t expected;
};

// Node 0 holds a raw value (500 for code type 6, 2000 for code type 8), node 1
// one hand-written difference, nodes 2.. repeat node 1.
TEST(Csc2Expansion, HandWrittenDifferencesPinBitOrderAndSign) {
    // Worked numbers: code type 6 class 0 reads 42, so d = 42 − 32 = 10 and 500 − 10 = 490. Code
    // type 8 class 3 with v = 0 gives 2000 − 4096, which wraps to 63440 modulo 65536. The two
    // class 2 cases of each code type sit on either side of the payload where the offset changes.
    const std::vector<BitCase> cases = {
        // Code type 6 subtracts: new = previous - d.
        {"6 class 0: 1 0101010, d = 42 - 32", 6, 0b1, 1, 42, 7, 490},
        {"6 class 0: v = 0, d = -32", 6, 0b1, 1, 0, 7, 532},
        {"6 class 1: 01, d = 0", 6, 0b01, 2, 0, 0, 500},
        {"6 class 2: v = 159, d = 159 - 192", 6, 0b001, 3, 159, 8, 533},
        {"6 class 2: v = 160, d = 160 - 64", 6, 0b001, 3, 160, 8, 404},
        {"6 class 3: v = 1324, d = 1324 - 1024", 6, 0b000, 3, 1324, 11, 200},
        {"6 class 3: v = 624, d = 624 - 1024", 6, 0b000, 3, 624, 11, 900},
        // Code type 8 adds: new = previous + d.
        {"8 class 0: 1, d = 0", 8, 0b1, 1, 0, 0, 2000},
        {"8 class 1: 01 10001010, d = 138 - 128", 8, 0b01, 2, 138, 8, 2010},
        {"8 class 2: v = 255, d = 255 - 384", 8, 0b001, 3, 255, 9, 1871},
        {"8 class 2: v = 256, d = 256 - 128", 8, 0b001, 3, 256, 9, 2128},
        {"8 class 3: 13 bits, v = 5096, d = 1000", 8, 0b000, 3, 5096, 13, 3000},
        {"8 class 3: v = 0, d = -4096, modulo 65536", 8, 0b000, 3, 0, 13, 63440},
    };
    for (const BitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool packed = c.code_type == 6;
        BitWriter bits;
        // The raw value of node 0, at the width of the code type.
        bits.write(packed ? 500 : 2000, packed ? 10 : 12);
        bits.write(c.prefix, c.prefix_bits);
        bits.write(c.payload, c.payload_bits);
        // Nodes 2 to 4095 use the zero difference, so node 4095 must equal node 1.
        for (int n = 2; n < 4096; ++n) {
            bits.write(packed ? 0b01 : 0b1, packed ? 2 : 1);
        }
        const Csc2Layout layout = layout_for(packed ? "0011" : "0012", packed ? 0x25 : 0x30, 4);
        // Three zero channels make up the four outputs of the layout.
        const Extraction result =
            extract(encode_csc2_with_stream(layout, zero_channels_after(bits, c.code_type, 3)));
        ASSERT_EQ(result.fill_result, 1);
        const DeviceTableView view(result.table.data(), result.table.size(), packed ? 1 : 2);
        EXPECT_EQ(view.value(0, 0), packed ? 500u : 2000u);
        EXPECT_EQ(view.value(0, 1), c.expected);
        EXPECT_EQ(view.value(0, 4095), c.expected);
        // A zero here shows that channel 1 starts where channel 0's hand-written bits end.
        EXPECT_EQ(view.value(1, 0), 0u);
    }
}

TEST(Csc2Expansion, PackedValuesStayInTheirField) {
    // A corrupt stream climbs past 10 bits: 1023, then d = 0 - 32 gives 1055.
    BitWriter bits;
    bits.write(1023, 10);
    bits.write(0b1, 1);
    bits.write(0, 7);
    for (int n = 2; n < 4096; ++n) {
        bits.write(0b01, 2);
    }
    const Extraction result = extract(
        encode_csc2_with_stream(layout_for("0011", 0x25, 4), zero_channels_after(bits, 6, 3)));
    ASSERT_EQ(result.fill_result, 1);
    const DeviceTableView view(result.table.data(), result.table.size(), 1);
    // 1055 & 0x3FF = 31.
    EXPECT_EQ(view.value(0, 1), 1055u & 0x3FF);
    // Node 1 of plane 0 holds 31 << 20; 1055 << 20 would set bit 30, above the three fields.
    EXPECT_EQ(view.word(16 + 96 + 4), (1055u & 0x3FF) << 20);
}

TEST(Csc2Expansion, EqualValueChannelsMatchTheEncoder) {
    // A stream built by write_equal_values must equal the encoder's stream for the same constant
    // channels, and must decode back to the value.
    for (int code_type : {6, 8}) {
        SCOPED_TRACE(code_type);
        BitWriter bits;
        write_equal_values(bits, code_type, 777);
        const std::vector<std::uint8_t> stream = zero_channels_after(bits, code_type, 3);
        // 10 + 4095 x 2 bits or 12 + 4095 x 1 bits per channel, padded to words.
        const std::size_t channel_bits = code_type == 6 ? 10 + 2 * 4095 : 12 + 4095;
        // Code type 6 gives 4 × 8200 = 32800 bits, which is 1025 words or 4100 bytes. Code type 8
        // gives 4 × 4107 = 16428 bits, rounded up to 514 words or 2056 bytes.
        EXPECT_EQ(stream.size(), (4 * channel_bits + 31) / 32 * 4);

        Csc2Layout layout =
            layout_for(code_type == 6 ? "0011" : "0012", code_type == 6 ? 0x25 : 0x30, 4);
        layout.channels = {std::vector<std::uint16_t>(4096, 777), std::vector<std::uint16_t>(4096),
                           std::vector<std::uint16_t>(4096), std::vector<std::uint16_t>(4096)};
        EXPECT_EQ(colour_tables::encode_csc2_stream(layout), stream);

        const Extraction result = extract(encode_csc2_with_stream(layout, stream));
        ASSERT_EQ(result.fill_result, 1);
        const DeviceTableView view(result.table.data(), result.table.size(),
                                   code_type == 6 ? 1 : 2);
        // Any node of channel 0 must read back 777; this one is addressed by three coordinates.
        EXPECT_EQ(view.value(0, 15, 15, 15), 777u);
    }
}

// 16-bit slopes depend on the width of each curve interval. The first nine widths lie on both
// sides of 128/129, 256/257 and 512/513, plus the extremes 65 and 1024 and the width 273. The
// remaining widths bring the last coordinate to 4095.
TEST(Csc2Expansion, SixteenBitSlopesByWidthBand) {
    // Coordinates whose last value is 4095 keep their own widths when scaled.
    const int widths[15] = {65,   128, 129, 256, 257, 273, 512, 513,
                            1024, 156, 156, 156, 156, 157, 157};
    const std::uint32_t slopes[9] = {0x31F82, 0x31000, 0x21FC0, 0x21000, 0x11FE0,
                                     0x11E02, 0x11000, 0x1FF0,  0x1000};
    Csc2Layout layout = layout_for("0012", 0x33, 4);
    layout.coordinates[0] = 0;
    for (int i = 0; i < 15; ++i) {
        layout.coordinates[i + 1] = static_cast<std::uint16_t>(layout.coordinates[i] + widths[i]);
    }
    ASSERT_EQ(layout.coordinates[15], 4095);
    layout.channels = sample_csc2_channels(4, 4096, 99);
    const Extraction result = extract(encode_csc2(layout));
    ASSERT_EQ(result.fill_result, 1);
    const DeviceTableView view(result.table.data(), result.table.size(), 2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(view.slope(0, i), slopes[i]) << "width " << widths[i];
    }
    // The last curve point stays at 4095.
    EXPECT_EQ(view.curve(0, 15), 4095u);
}

// Four outputs with channels from a fixed seed; this layout extracts successfully and is the
// starting point of the failure cases.
Csc2Layout valid_layout(const std::string& version) {
    Csc2Layout layout = layout_for(version, version == "0011" ? 0x25 : 0x30, 4);
    layout.channels = sample_csc2_channels(4, version == "0011" ? 1024 : 4096, 7);
    return layout;
}

struct FailureCase {
    const char* what;
    std::vector<std::uint8_t> entry;
};

// Applies one change to a valid layout and encodes the result, so each failure case differs from a
// valid entry in one respect.
FailureCase with(const char* what, const std::string& version, void (*change)(Csc2Layout&)) {
    Csc2Layout layout = valid_layout(version);
    change(layout);
    return {what, encode_csc2(layout)};
}

TEST(Csc2Expansion, InvalidTablesFailInTheSizeQuery) {
    // A bare 116-byte entry: the csc2 magic and version 0012, followed by zeros.
    std::vector<std::uint8_t> entry_116(116, 0);
    std::copy_n("csc20012", 8, entry_116.begin());
    std::vector<std::uint8_t> cut_stream = encode_csc2(valid_layout("0012"));
    // Keeps the first 400 bytes and the last 6, dropping the stream between them.
    cut_stream.erase(cut_stream.begin() + 400, cut_stream.end() - 6);

    const std::vector<FailureCase> cases = {
        with("unknown id", "0012", [](Csc2Layout& s) { s.table_id = 0x40; }),
        with("id next to the 16-bit ranges", "0012", [](Csc2Layout& s) { s.table_id = 0x37; }),
        with("10-bit version with a 16-bit id", "0011", [](Csc2Layout& s) { s.table_id = 0x30; }),
        with("16-bit version with a 10-bit id", "0012", [](Csc2Layout& s) { s.table_id = 0x25; }),
        with("version 0013", "0012", [](Csc2Layout& s) { s.version = "0013"; }),
        with("two inputs", "0012", [](Csc2Layout& s) { s.inputs = 2; }),
        with("three outputs", "0012", [](Csc2Layout& s) { s.outputs = 3; }),
        with("thirteen outputs", "0012", [](Csc2Layout& s) { s.outputs = 13; }),
        with("17 grid points", "0012", [](Csc2Layout& s) { s.grid_points = 17; }),
        with("code type 8 with version 0011", "0011", [](Csc2Layout& s) { s.code_type = 8; }),
        with("code type 6 with version 0012", "0012",
             [](Csc2Layout& s) {
                 // The channels are resampled with 1024 as for code type 6, so only the pairing
                 // with the version is wrong.
                 s.code_type = 6;
                 s.channels = sample_csc2_channels(4, 1024, 5);
             }),
        with("last coordinate 0", "0012", [](Csc2Layout& s) { s.coordinates[15] = 0; }),
        with("16-bit width 64", "0012",
             [](Csc2Layout& s) {
                 // The first width is 64, one below the smallest width of the slope test.
                 s.coordinates = {0,    64,   400,  750,  1100, 1450, 1800, 2150,
                                  2500, 2850, 3200, 3450, 3700, 3900, 4000, 4095};
             }),
        with("16-bit width 1025", "0012",
             [](Csc2Layout& s) {
                 // The first width is 1025, one above the largest width of the slope test.
                 s.coordinates = {0,    1025, 1225, 1425, 1625, 1825, 2025, 2225,
                                  2425, 2625, 2825, 3025, 3225, 3425, 3625, 4095};
             }),
        with("10-bit coordinates 0 and 10 both scale to 0", "0011",
             [](Csc2Layout& s) { s.coordinates[1] = 10; }),
        with("10-bit falling coordinate", "0011",
             [](Csc2Layout& s) { s.coordinates[2] = s.coordinates[1] - 1000; }),
        with("coordinate beyond the last one", "0011",
             [](Csc2Layout& s) {
                 // Coordinate 14 lies beyond the last coordinate, 1.
                 s.coordinates[14] = 65535;
                 s.coordinates[15] = 1;
             }),
        with("stream shorter than its channels", "0012", [](Csc2Layout& s) { s.outputs = 5; }),
        with("flag byte with eight channels announced, seven stored", "0012",
             [](Csc2Layout& s) {
                 // Twelve outputs with the flag announce eight decoded channels, but only seven
                 // are stored.
                 s.outputs = 12;
                 s.flag = 1;
                 s.channels = sample_csc2_channels(7, 4096, 3);
             }),
        {"116 bytes", entry_116},
        {"stream cut in the middle", cut_stream},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Extraction result = extract(c.entry);
        // Every rejection happens in the size query, and the size field is left untouched.
        EXPECT_EQ(result.query_result, 0);
        EXPECT_EQ(result.query_size, untouched_size);
    }
}

// One byte short of the expanded size, the fill fails, keeps out.size as given and writes nothing
// outside the buffer.
TEST(Csc2Expansion, FillWithOneByteTooLittleCapacityFails) {
    for (const std::string version : {"0011", "0012"}) {
        SCOPED_TRACE(version);
        std::vector<std::uint8_t> container =
            build_table_container({{table_name, encode_csc2(valid_layout(version)), {}, {}}});
        const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
        const std::uint32_t size = expanded_size(version, 4);
        // The 0x77 prefill would show any byte the failing call wrote.
        GuardedBuffer buffer(size - 1, 0x77);
        TableBuffer out{size - 1, buffer.data()};
        EXPECT_EQ(hbc2_extract_table(&in, &out, table_name), 0);
        EXPECT_EQ(out.size, size - 1);
        EXPECT_TRUE(buffer.guards_intact());
    }
}

// With 100 spare bytes, the fill reports the exact table size and zeroes the bytes past it; the
// 0x77 prefill would show any byte it skipped.
TEST(Csc2Expansion, CapacityBeyondTheTableIsClearedAndNotCounted) {
    std::vector<std::uint8_t> container =
        build_table_container({{table_name, encode_csc2(valid_layout("0012")), {}, {}}});
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    const std::uint32_t size = expanded_size("0012", 4);
    GuardedBuffer buffer(size + 100, 0x77);
    TableBuffer out{size + 100, buffer.data()};
    ASSERT_EQ(hbc2_extract_table(&in, &out, table_name), 1);
    EXPECT_EQ(out.size, size);
    const DeviceTableView view(buffer.data(), buffer.capacity(), 2);
    // The header announces the bytes the table holds, not the buffer's capacity.
    EXPECT_EQ(view.total_size(), size);
    for (std::size_t i = size; i < buffer.capacity(); ++i) {
        ASSERT_EQ(buffer.data()[i], 0) << i;
    }
    EXPECT_TRUE(buffer.guards_intact());
}

// An entry whose stored length equals the expanded size is still decoded, not copied.
TEST(Csc2Expansion, Csc2WithExpandedSizeIsStillExpanded) {
    Csc2Layout layout = valid_layout("0012");
    const std::size_t natural = encode_csc2(layout).size();
    const std::uint32_t size = expanded_size("0012", 4);
    ASSERT_LT(natural, size);
    // spare_bytes pads the entry to exactly the expanded size.
    layout.spare_bytes = size - natural;
    const std::vector<std::uint8_t> entry = encode_csc2(layout);
    ASSERT_EQ(entry.size(), size);

    const Extraction result = extract(entry);
    ASSERT_EQ(result.fill_result, 1);
    EXPECT_EQ(result.fill_size, size);
    EXPECT_EQ(result.table[0], 0); // not the stored "csc2"
    const DeviceTableView view(result.table.data(), result.table.size(), 2);
    EXPECT_EQ(view.value(3, 4095), layout.channels[3][4095]);
}

// A short prefix, another magic and an upper-case name are each returned byte for byte.
TEST(Csc2Expansion, EntriesThatAreNotCsc2AreCopied) {
    for (const std::string stored : {"csc", "csc3-table", "CSC2-upper-case"}) {
        SCOPED_TRACE(stored);
        const Extraction result = extract({stored.begin(), stored.end()});
        ASSERT_EQ(result.fill_result, 1);
        EXPECT_EQ(std::string(result.table.begin(), result.table.end()), stored);
    }
}

} // namespace
