/*
 * Tests a compiler that turns a level table (16 levels, per-channel samples and gains) into a
 * 16-bit device table, calling hbc2_create_mpht at a balance point (p, q). Each compile first
 * queries the output size, then fills a guarded buffer of exactly that size. The tests read the
 * result through DeviceTableView. A block holds six channels: a 96-byte header, four 16384-byte
 * grid planes of two 2-byte channels each, then a curve and slope tail. Expected gains are
 * recomputed by barycentric interpolation over a fixed triangulation of the plane.
 */
#include "colour/level_table.h"
#include "colour/level_table_check.h"
#include "colour/table_extract.h"

#include "tests/support/colour/device_table_view.h"
#include "tests/support/colour/guarded_buffer.h"
#include "tools/format_writers/colour_tables/csc2_encoder.h"
#include "tools/format_writers/colour_tables/level_table_builder.h"
#include "tools/format_writers/colour_tables/table_container_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using colour_tables::build_level_table;
using colour_tables::level_table_layout;
using colour_tables::level_table_sample_level;
using colour_tables::LevelTableLayout;
using colour_tables::unit_gain;
using test_support::DeviceTableView;
using test_support::GuardedBuffer;

using test_support::untouched_size;

// One compile run: the status and size reported by the query call, the status of the fill call,
// and the bytes written.
struct Compiled {
    std::int32_t query_result = 0;
    // Starts at the sentinel so a test can tell whether the query call wrote a size back.
    std::uint32_t query_size = untouched_size;
    std::int32_t fill_result = 0;
    std::vector<std::uint8_t> table;
};

// Calls hbc2_create_mpht twice: first with null data to learn the size, then with a buffer of that
// size. The fill call is skipped unless the query returned 1, so fill_result stays 0 on a refused
// table.
Compiled compile(std::vector<std::uint8_t> bytes, int p = 0, int q = 0) {
    const TableBuffer in{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
    Compiled result;
    TableBuffer out{untouched_size, nullptr};
    result.query_result =
        hbc2_create_mpht(&in, &out, static_cast<std::int8_t>(p), static_cast<std::int8_t>(q));
    result.query_size = out.size;
    if (result.query_result != 1) {
        return result;
    }
    // The 0x5A fill and the guard bytes show whether the fill call wrote outside the size it
    // reported.
    GuardedBuffer buffer(out.size, 0x5A);
    out.data = buffer.data();
    result.fill_result =
        hbc2_create_mpht(&in, &out, static_cast<std::int8_t>(p), static_cast<std::int8_t>(q));
    EXPECT_TRUE(buffer.guards_intact());
    EXPECT_EQ(out.size, result.query_size);
    // Copies the whole capacity, so table.size() equals the reported size.
    result.table.assign(buffer.data(), buffer.data() + buffer.capacity());
    return result;
}

// Reads the grey-axis node (j, j, j) of a channel, where the compiled value for sample j lands.
std::uint32_t node(const Compiled& compiled, int channel, int j) {
    const DeviceTableView view(compiled.table.data(), compiled.table.size(), 2);
    return view.value(channel, j, j, j);
}

// Levels rising by first, then by even steps to a last value of 4095, which
// makes them scale to themselves.
std::array<std::uint16_t, 16> levels_with_first_gap(int first) {
    // levels[0] stays 0 and levels[15] is first + (4095 - first) * 14 / 14 = 4095, so only the
    // first gap is controlled by the caller.
    std::array<std::uint16_t, 16> levels{};
    levels[1] = static_cast<std::uint16_t>(first);
    for (int i = 2; i < 16; ++i) {
        levels[i] = static_cast<std::uint16_t>(first + (4095 - first) * (i - 1) / 14);
    }
    return levels;
}

TEST(LevelTable, SizeQueryByChannelCount) {
    for (int count = 0; count <= 12; ++count) {
        SCOPED_TRACE(count);
        const Compiled result =
            compile(build_level_table(level_table_layout(static_cast<std::uint8_t>(count))));
        ASSERT_EQ(result.query_result, 1);
        // The sizes are 16 + 65760 for one block of up to six channels and 16 + 2 * 65760 for two
        // blocks; a count of 0 still gets one block.
        EXPECT_EQ(result.query_size, count <= 6 ? 65776u : 131536u);
        EXPECT_EQ(result.fill_result, 1);
    }
}

// One header mutation, with the status check_level_table must give; compile must accept exactly
// the ok cases.
struct CheckCase {
    const char* what;
    void (*change)(LevelTableLayout&);
    LevelTableStatus status;
};

TEST(LevelTable, TableCheckFailures) {
    const std::vector<CheckCase> cases = {
        {"valid", [](LevelTableLayout&) {}, LevelTableStatus::ok},
        {"version 0009", [](LevelTableLayout& s) { s.version = "0009"; }, LevelTableStatus::ok},
        {"magic mphu", [](LevelTableLayout& s) { s.magic = "mphu"; },
         LevelTableStatus::wrong_magic},
        {"version 0011", [](LevelTableLayout& s) { s.version = "0011"; },
         LevelTableStatus::version_too_new},
        {"13 channels", [](LevelTableLayout& s) { s.channel_count = 13; },
         LevelTableStatus::bad_field},
        {"17 grid points", [](LevelTableLayout& s) { s.grid_points = 17; },
         LevelTableStatus::bad_field},
        {"sample encoding 4", [](LevelTableLayout& s) { s.sample_encoding = 4; },
         LevelTableStatus::bad_field},
        {"id 0x2F", [](LevelTableLayout& s) { s.table_id = 0x2F; },
         LevelTableStatus::wrong_table_id},
        {"id 0x37", [](LevelTableLayout& s) { s.table_id = 0x37; },
         LevelTableStatus::wrong_table_id},
        {"id 0x4F", [](LevelTableLayout& s) { s.table_id = 0x4F; },
         LevelTableStatus::wrong_table_id},
        {"id 0x59", [](LevelTableLayout& s) { s.table_id = 0x59; },
         LevelTableStatus::wrong_table_id},
        // A 10-bit device table id: this table only compiles 16-bit tables.
        {"id 0x25", [](LevelTableLayout& s) { s.table_id = 0x25; },
         LevelTableStatus::wrong_table_id},
    };
    // Each case starts from a fresh two-channel layout, so only one field differs from a valid
    // table.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelTableLayout layout = level_table_layout(2);
        c.change(layout);
        std::vector<std::uint8_t> bytes = build_level_table(layout);
        const TableBuffer in{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
        LevelTableHeader header{};
        EXPECT_EQ(check_level_table(in, header), c.status);
        EXPECT_EQ(compile(bytes).query_result, c.status == LevelTableStatus::ok ? 1 : 0);
    }
    // These accepted ids are the neighbours of the refused 0x2F, 0x37, 0x4F and 0x59 above, so
    // both sides of each range edge are checked.
    for (std::uint8_t id : {0x30, 0x36, 0x50, 0x58}) {
        EXPECT_TRUE(is_level_table_id(id)) << int{id};
    }
}

// Truncates a copy, leaving the caller's vector whole.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(LevelTable, CompilationFailures) {
    const auto with_levels = [](std::array<std::uint16_t, 16> levels) {
        LevelTableLayout layout = level_table_layout(2);
        layout.levels = levels;
        return build_level_table(layout);
    };
    const std::vector<std::uint8_t> valid = build_level_table(level_table_layout(2));
    // A header of 116 bytes plus 72 bytes per channel; the cut offsets below are chosen to land
    // inside a named field.
    ASSERT_EQ(valid.size(), 116u + 72 * 2);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int p;
        int q;
    };
    // Level sets that must be refused: a last level of 0, and a level below the one before it.
    std::array<std::uint16_t, 16> last_zero = colour_tables::evenly_spaced_axis();
    last_zero[15] = 0;
    std::array<std::uint16_t, 16> falling = colour_tables::evenly_spaced_axis();
    falling[3] = falling[2] - 100;
    const std::vector<Case> cases = {
        {"neighbour gap 64", with_levels(levels_with_first_gap(64)), 0, 0},
        {"neighbour gap 1025", with_levels(levels_with_first_gap(1025)), 0, 0},
        {"last level 0", with_levels(last_zero), 0, 0},
        {"falling level", with_levels(falling), 0, 0},
        {"cut inside the block value", cut(valid, 19), 0, 0},
        {"cut inside the levels", cut(valid, 115), 0, 0},
        {"cut inside the samples", cut(valid, 116 + 40), 0, 0},
        {"cut inside the gains", cut(valid, valid.size() - 1), 0, 0},
        {"p 101", valid, 101, 0},
        {"p -101", valid, -101, 0},
        {"q 41", valid, 0, 41},
        {"q -41", valid, 0, -41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Compiled result = compile(c.bytes, c.p, c.q);
        // A case fails if the query or the fill is refused; only a fill_result of 1 after a
        // successful query counts as acceptance.
        EXPECT_EQ(result.query_result == 1 ? result.fill_result : 0, 0);
    }
    // The accepted extremes of the same gaps.
    EXPECT_EQ(compile(with_levels(levels_with_first_gap(65))).fill_result, 1);
    EXPECT_EQ(compile(with_levels(levels_with_first_gap(1024))).fill_result, 1);
    EXPECT_EQ(compile(valid, 100, -40).fill_result, 1);
    EXPECT_EQ(compile(valid, -100, 40).fill_result, 1);
}

TEST(LevelTable, ArgumentAndOutputSizeFailures) {
    std::vector<std::uint8_t> bytes = build_level_table(level_table_layout(2));
    TableBuffer in{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
    TableBuffer out{untouched_size, nullptr};
    // Null descriptors, null input data and an empty input are each refused without writing
    // out.size.
    EXPECT_EQ(hbc2_create_mpht(nullptr, &out, 0, 0), 0);
    EXPECT_EQ(hbc2_create_mpht(&in, nullptr, 0, 0), 0);
    TableBuffer no_data{in.size, nullptr};
    EXPECT_EQ(hbc2_create_mpht(&no_data, &out, 0, 0), 0);
    TableBuffer empty{0, bytes.data()};
    EXPECT_EQ(hbc2_create_mpht(&empty, &out, 0, 0), 0);
    EXPECT_EQ(out.size, untouched_size);

    // One byte under or over the exact size 65776 is refused. The first byte still holding 0x5A
    // shows nothing was written.
    for (std::uint32_t capacity : {65775u, 65777u}) {
        SCOPED_TRACE(capacity);
        GuardedBuffer buffer(capacity, 0x5A);
        out = {capacity, buffer.data()};
        EXPECT_EQ(hbc2_create_mpht(&in, &out, 0, 0), 0);
        EXPECT_TRUE(buffer.guards_intact());
        EXPECT_EQ(buffer.data()[0], 0x5A);
    }
}

// At (0, 0) every gain is 1.0: each grey-axis node is its sample's level.
TEST(LevelTable, CentreOfThePlaneCopiesTheSamples) {
    // Covers every sample encoding, and channel counts at each edge of the first and second block.
    for (std::uint8_t encoding = 0; encoding <= 3; ++encoding) {
        for (std::uint8_t count : {1, 6, 7, 12}) {
            SCOPED_TRACE("encoding " + std::to_string(encoding) + " channels " +
                         std::to_string(count));
            LevelTableLayout layout = level_table_layout(count, encoding);
            for (auto& gains : layout.gains) {
                // Any gains will do here: the check relies on the gain at (0, 0) being 1.0
                // whatever the table holds.
                gains = {3 * unit_gain, 0, unit_gain / 2, 7, 9, 11, 13, 15, 17, 19};
            }
            const Compiled result = compile(build_level_table(layout));
            ASSERT_EQ(result.fill_result, 1);
            const DeviceTableView view(result.table.data(), result.table.size(), 2);
            for (int k = 0; k < count; ++k) {
                for (int j = 0; j < 16; ++j) {
                    ASSERT_EQ(view.value(k, j, j, j),
                              level_table_sample_level(encoding, layout.samples[k][j]))
                        << "channel " << k << " step " << j;
                }
            }
            // Nothing but the filled grey-axis nodes is non-zero in the grids.
            for (int block = 0; block < view.block_count(); ++block) {
                for (int plane = 0; plane < 4; ++plane) {
                    for (int n = 0; n < 4096; ++n) {
                        for (int half = 0; half < 2; ++half) {
                            const int channel = block * 6 + plane * 2 + half;
                            // Node (j, j, j) has index 273 j in a 16x16x16 grid. The fourth plane
                            // and channels past count must stay zero.
                            const bool filled = plane < 3 && channel < count && n % 273 == 0;
                            // Block offset, then 96 header bytes, then 16384 bytes per plane; each
                            // node is 4 bytes, with the second channel 2 bytes in.
                            const std::size_t at = view.block_offset(block) + 96 +
                                                   static_cast<std::size_t>(plane) * 16384 + 4 * n +
                                                   2 * half;
                            if (!filled) {
                                ASSERT_EQ(view.byte(at) | view.byte(at + 1), 0)
                                    << "block " << block << " plane " << plane << " node " << n;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Channel 6 is block 1, plane 0, first half (6 = 1 * 6 + 0 * 2 + 0).
TEST(LevelTable, ChannelSixStartsTheSecondBlock) {
    LevelTableLayout layout = level_table_layout(7);
    layout.samples[6] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Compiled result = compile(build_level_table(layout));
    ASSERT_EQ(result.fill_result, 1);
    // Block 1 starts at 16 + 65760; its grid at +96; node (j, j, j) at 1092 j.
    const std::size_t grid = 16 + 65760 + 96;
    // Samples 1 to 16 fit in one byte, so the second byte of the value holds them: 1 at step 0, 16
    // at step 15.
    EXPECT_EQ(result.table[grid + 1], 1);
    EXPECT_EQ(result.table[grid + 1092 * 15 + 1], 16);
}

// Barycentric interpolation over the triangulation of the balance plane, from
// the vertex positions alone.
struct Vertex {
    double p;
    double q;
};

// Eight vertices on the border and corners of the plane p in [-100, 100], q in [-40, 40]; 8 and 9
// at p = ±36 on q = 0; 10 to 13 at p = ±36 on the top and bottom edges; 14 at the centre.
constexpr Vertex vertices[15] = {{-100, 40},  {0, 40},  {100, 40},  {-100, 0}, {100, 0},
                                 {-100, -40}, {0, -40}, {100, -40}, {-36, 0},  {36, 0},
                                 {-36, 40},   {36, 40}, {-36, -40}, {36, -40}, {0, 0}};
// Sixteen triangles of vertex indices, eight above and eight below the q = 0 line.
constexpr int triangulation[16][3] = {
    {3, 8, 0}, {0, 10, 8}, {10, 1, 8}, {8, 14, 1}, {14, 9, 1}, {1, 11, 9}, {11, 2, 9}, {9, 4, 2},
    {3, 8, 5}, {5, 12, 8}, {12, 6, 8}, {8, 14, 6}, {14, 9, 6}, {6, 13, 9}, {13, 7, 9}, {9, 4, 7}};

// Returns the gain from the first triangle whose three weights are all non-negative. The -1e-9
// tolerance lets points on a shared edge or vertex land in some triangle despite rounding.
double barycentric_gain(const std::array<double, 15>& gains, double p, double q) {
    for (const auto& t : triangulation) {
        const Vertex& a = vertices[t[0]];
        const Vertex& b = vertices[t[1]];
        const Vertex& c = vertices[t[2]];
        const double det = (b.q - c.q) * (a.p - c.p) + (c.p - b.p) * (a.q - c.q);
        const double wa = ((b.q - c.q) * (p - c.p) + (c.p - b.p) * (q - c.q)) / det;
        const double wb = ((c.q - a.q) * (p - c.p) + (a.p - c.p) * (q - c.q)) / det;
        const double wc = 1 - wa - wb;
        if (wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9) {
            return wa * gains[t[0]] + wb * gains[t[1]] + wc * gains[t[2]];
        }
    }
    // Only reached for a point outside the plane.
    ADD_FAILURE() << "no triangle holds (" << p << ", " << q << ")";
    return 0;
}

// The gains of all 15 vertices: 0..9 from the table, the edge vertices 10..13
// on the straight line between their neighbours, 1.0 at the centre.
std::array<double, 15> vertex_gains(const std::array<std::uint32_t, 10>& raw) {
    std::array<double, 15> gains{};
    for (int v = 0; v < 10; ++v) {
        // Raw gains are fixed point with 20 fraction bits: 1048576 is 1.0.
        gains[v] = raw[v] / 1048576.0;
    }
    // Vertex 10 at p = -36 lies 64 of the 100 units from vertex 0 and 36 from vertex 1, so vertex
    // 0 weighs 0.36 and vertex 1 weighs 0.64.
    gains[10] = gains[0] * 0.36 + gains[1] * 0.64;
    gains[11] = gains[1] * 0.64 + gains[2] * 0.36;
    gains[12] = gains[5] * 0.36 + gains[6] * 0.64;
    gains[13] = gains[6] * 0.64 + gains[7] * 0.36;
    gains[14] = 1.0;
    return gains;
}

TEST(LevelTable, GainsFollowPlanarInterpolation) {
    // A fixed seed makes the gains and sample points the same on every run.
    std::mt19937 random(11);
    LevelTableLayout layout = level_table_layout(3);
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 16; ++j) {
            layout.samples[k][j] = static_cast<std::uint16_t>(2500 + 100 * j + 7 * k);
        }
        for (std::uint32_t& gain : layout.gains[k]) {
            // Gains fall in [0.2, 1.0) of unit gain, so samples of 2500 to 4000 mostly stay below
            // the 4095 clamp.
            gain = unit_gain / 5 + random() % (unit_gain * 4 / 5);
        }
    }
    const std::vector<std::uint8_t> bytes = build_level_table(layout);

    // The 15 vertices themselves are checked, plus 300 random integer points across the plane.
    std::vector<Vertex> points(std::begin(vertices), std::end(vertices));
    for (int i = 0; i < 300; ++i) {
        points.push_back({static_cast<double>(static_cast<int>(random() % 201) - 100),
                          static_cast<double>(static_cast<int>(random() % 81) - 40)});
    }
    for (const Vertex& point : points) {
        SCOPED_TRACE("p " + std::to_string(point.p) + " q " + std::to_string(point.q));
        const Compiled result =
            compile(bytes, static_cast<int>(point.p), static_cast<int>(point.q));
        ASSERT_EQ(result.fill_result, 1);
        for (int k = 0; k < 3; ++k) {
            const double gain = barycentric_gain(vertex_gains(layout.gains[k]), point.p, point.q);
            for (int j = 0; j < 16; j += 5) {
                // Expected node is sample times gain, capped at 4095. The 1.0 tolerance allows for
                // integer rounding in the compiled table.
                const double expected = std::min(layout.samples[k][j] * gain, 4095.0);
                EXPECT_NEAR(node(result, k, j), expected, 1.0) << "channel " << k << " step " << j;
            }
        }
    }
}

TEST(LevelTable, GainsAreUnsignedAndNodesClamped) {
    LevelTableLayout layout = level_table_layout(2);
    layout.samples[0].fill(100);
    layout.samples[1].fill(100);
    layout.gains[0].fill(0x80000000u); // 2048.0, or a negative gain if read signed
    layout.gains[1].fill(unit_gain / 2);
    const Compiled result = compile(build_level_table(layout), -100, 40);
    ASSERT_EQ(result.fill_result, 1);
    // At (-100, 40), vertex 0 rules. The gain of 2048.0 gives 100 * 2048, clamped to 4095; the
    // half gain gives 50.
    EXPECT_EQ(node(result, 0, 7), 4095u);
    EXPECT_EQ(node(result, 1, 7), 50u);
}

TEST(LevelTable, LevelScalingTruncates) {
    LevelTableLayout layout = level_table_layout(1);
    for (int i = 0; i < 15; ++i) {
        layout.levels[i] = static_cast<std::uint16_t>(4096 * i);
    }
    layout.levels[15] = 65535;
    const Compiled result = compile(build_level_table(layout));
    ASSERT_EQ(result.fill_result, 1);
    const DeviceTableView view(result.table.data(), result.table.size(), 2);
    // Level 4096 scales to 4096 * 4095 / 65535 = 255.94, truncated to 255; level 8192 gives
    // 511.88, truncated to 511.
    EXPECT_EQ(view.curve(0, 1), 255u);
    EXPECT_EQ(view.curve(0, 2), 511u);
    EXPECT_EQ(view.curve(0, 15), 4095u);
    // Width 255: round(2^20 / 255) with the 0x20000 scale.
    EXPECT_EQ(view.slope(0, 0), 0x20000u + 4112);
    // The last gap, 3583 to 4095, is 512 wide: round(2^21 / 512) with 0x10000.
    EXPECT_EQ(view.curve(0, 14), 3583u);
    EXPECT_EQ(view.slope(0, 14), 0x10000u + 4096);
}

// The compiled table's header, block headers, curve and slopes are those of a
// compressed 16-bit device table with the same id, block value and evenly
// spaced coordinates.
TEST(LevelTable, FramingMatchesTheExpandedDeviceTable) {
    LevelTableLayout level_layout = level_table_layout(7);
    level_layout.table_id = 0x54;
    level_layout.block_value = 0xCAFEF00D;
    const Compiled compiled = compile(build_level_table(level_layout), 20, -10);
    ASSERT_EQ(compiled.fill_result, 1);

    // A compressed device table with the same id, block value and seven outputs, expanded by
    // hbc2_extract_table into a buffer of the compiled size.
    colour_tables::Csc2Layout csc2;
    csc2.version = "0012";
    csc2.outputs = 7;
    csc2.table_id = 0x54;
    csc2.trailer_value = 0xCAFEF00D;
    csc2.channels = colour_tables::sample_csc2_channels(7, 4096, 5);
    std::vector<std::uint8_t> container =
        colour_tables::build_table_container({{"x_std", colour_tables::encode_csc2(csc2), {}, {}}});
    const TableBuffer in{static_cast<std::uint32_t>(container.size()), container.data()};
    std::vector<std::uint8_t> expanded(compiled.table.size());
    TableBuffer out{static_cast<std::uint32_t>(expanded.size()), expanded.data()};
    // Seven outputs need two blocks in both tables, so the sizes must match before the bytes are
    // compared.
    ASSERT_EQ(hbc2_extract_table(&in, &out, "x_std"), 1);
    ASSERT_EQ(out.size, compiled.table.size());

    const auto same = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            ASSERT_EQ(compiled.table[i], expanded[i]) << "byte " << i;
        }
    };
    same(0, 16);
    // Grid bytes differ and are skipped; the 96-byte block header and the tail from grid end to
    // block end must match.
    for (std::size_t block : {16u, 16u + 65760u}) {
        same(block, block + 96);
        same(block + 96 + 65536, block + 65760);
    }
}

// Each length from 0 to the full size is tried with encoding 3. Only the complete table may pass
// both calls, and the guard checks in compile catch out-of-range writes.
TEST(LevelTable, EveryPrefixOfATableIsRefusedSafely) {
    const std::vector<std::uint8_t> bytes = build_level_table(level_table_layout(2, 3));
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const Compiled result = compile(cut(bytes, size));
        const bool complete = size == bytes.size();
        EXPECT_EQ(result.query_result == 1 && result.fill_result == 1, complete);
    }
}

} // namespace
