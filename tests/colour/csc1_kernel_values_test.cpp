#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tests/colour/csc1_test_tables.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint32_t> convert_one(Csc1TestObject& object, const Csc1Depth& depth,
                                       std::vector<std::uint32_t> in) {
    return csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out, in, nullptr, 1, 3);
}

TEST(Csc1KernelValues, GridNodesAreReproducedAtNodeInputs) {
    constexpr unsigned n = 9;
    const Csc1TableContent content = csc1_make_content(n, true, Csc1GridKind::random, 3);
    for (const Csc1Depth& depth : {csc1_depths[0], csc1_depths[4]}) {
        Csc1TestObject object(csc1_encode_table(content), depth.flags);
        ASSERT_TRUE(object.ok());
        // The far node of an axis is reached exactly only where its cell
        // width divides the fixed-point unit, so the nodes below it are used.
        for (unsigned i0 = 0; i0 + 1 < n; ++i0) {
            for (unsigned i1 = 0; i1 + 1 < n; ++i1) {
                for (unsigned i2 = 0; i2 + 1 < n; ++i2) {
                    std::vector<std::uint32_t> in = {content.nodes[0][i0], content.nodes[1][i1],
                                                     content.nodes[2][i2]};
                    if (!depth.wide_in) {
                        for (auto& v : in) {
                            v >>= 8;
                        }
                    }
                    auto out = convert_one(object, depth, in);
                    const Csc1Rgb16& node = content.grid[(i0 * n + i1) * n + i2];
                    for (unsigned c = 0; c < 3; ++c) {
                        // Random grid values are 8-bit levels times 257.
                        EXPECT_EQ(depth.wide_out ? out[c] >> 8 : out[c], node[c] / 257u)
                            << depth.name << " node " << i0 << i1 << i2;
                    }
                }
            }
        }
    }
}

TEST(Csc1KernelValues, PaperWhiteIsTheLastNodeWhereInterpolationFallsShort) {
    Csc1TableContent content = csc1_make_content(16, false, Csc1GridKind::identity);
    // Cells 17 levels wide: the last cell's fraction tops out at 127/128.
    Csc1TestObject coarse(csc1_encode_table(content), 0);
    EXPECT_EQ(convert_one(coarse, csc1_depths[0], {255, 255, 255}),
              (std::vector<std::uint32_t>{255, 255, 255}));
    EXPECT_EQ(convert_one(coarse, csc1_depths[0], {255, 255, 254}),
              (std::vector<std::uint32_t>{254, 254, 253}));
    // At 14-bit precision the last cell is 1092 wide; full scale is white,
    // one level below is interpolated at 1023/1024 and 1022/1024.
    Csc1TestObject fine(csc1_encode_table(content), 7);
    EXPECT_EQ(convert_one(fine, csc1_depths[4], {0xFFFF, 0xFFFF, 0xFFFC}),
              (std::vector<std::uint32_t>{0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(convert_one(fine, csc1_depths[4], {0xFFFF, 0xFFFF, 0xFFFB}),
              (std::vector<std::uint32_t>{65527, 65527, 65523}));
}

TEST(Csc1KernelValues, FallingCellsAreFlooredNotTruncated) {
    // Channel 0 falls along axis 0: 100 to 90 in 8-bit levels, and
    // 0x6400 to 0x5A04 (6400 to 5761 at 14 bits) in 16-bit values.
    const auto falling = [](std::uint16_t high, std::uint16_t low) {
        std::array<Csc1Rgb16, 8> nodes{};
        for (unsigned k = 0; k < 8; ++k) {
            nodes[k] = {k < 4 ? high : low, 0, 0};
        }
        return csc1_encode_table(csc1_two_point_content(nodes));
    };
    Csc1TestObject coarse(falling(100 * 257, 90 * 257), 0);
    // f = 13 of 128: 100 - 10 * 13 / 128 = 98.98 floors to 98.
    EXPECT_EQ(convert_one(coarse, csc1_depths[0], {13, 0, 0})[0], 98u);

    // Read through 16-bit output, where all 14 bits show.
    Csc1TestObject from8(falling(0x6400, 0x5A04), 6);
    // 8-bit 1 is 64 at 14 bits, f = 8 of 1024: 6400 - 639 * 8 / 1024 = 6395.01
    // floors to 6395, written as (6395 << 2) | (6395 >> 12).
    EXPECT_EQ(convert_one(from8, csc1_depths[2], {1, 0, 0})[0], 25581u);
    Csc1TestObject from16(falling(0x6400, 0x5A04), 7);
    // 16-bit 416 is 104 at 14 bits, f = 13: 6400 - 8.11 floors to 6391.
    EXPECT_EQ(convert_one(from16, csc1_depths[4], {416, 0, 0})[0], 25565u);
}

TEST(Csc1KernelValues, IdentityRampAtEightBitPrecision) {
    for (unsigned n : {16u, 17u}) {
        Csc1TestObject object(
            csc1_encode_table(csc1_make_content(n, false, Csc1GridKind::identity)), 0);
        const auto nodes = csc1_uniform_nodes(n);
        for (unsigned k = 0; k + 1 < n; ++k) {
            const unsigned low = nodes[k] >> 8;
            const unsigned width = (nodes[k + 1] >> 8) - low;
            // 16 divides the fixed-point unit exactly; widths 15 and 17 leave
            // every level after the cell's first node one level low.
            for (unsigned v = low; v < low + width; ++v) {
                const unsigned expected = width == 16 || v == low ? v : v - 1;
                EXPECT_EQ(convert_one(object, csc1_depths[0], {v, v, v}),
                          (std::vector<std::uint32_t>{expected, expected, expected}))
                    << "N " << n << " level " << v;
            }
        }
    }
}

TEST(Csc1KernelValues, InputsOutsideTheNodeSpanTakeTheNearestEdge) {
    Csc1TableContent content = csc1_make_content(3, false, Csc1GridKind::random, 9);
    for (auto& axis : content.nodes) {
        axis = {0x1000, 0x8000, 0xF000};
    }
    const auto table = csc1_encode_table(content);
    for (const Csc1Depth& depth : {csc1_depths[0], csc1_depths[4]}) {
        Csc1TestObject object(table, depth.flags);
        ASSERT_TRUE(object.ok());
        const std::uint32_t shift = depth.wide_in ? 0 : 8;
        const std::uint32_t first = 0x1000 >> shift;
        const std::uint32_t last = 0xF000 >> shift;
        const std::uint32_t middle = 0x9000 >> shift;
        // Below white: 254 at 8 bits, 0xFFFB at 16 bits.
        const std::uint32_t top = depth.wide_in ? 0xFFFB : 254;
        for (unsigned axis = 0; axis < 3; ++axis) {
            std::vector<std::uint32_t> at_first = {middle, middle, middle};
            std::vector<std::uint32_t> at_last = at_first;
            at_first[axis] = first;
            at_last[axis] = last;
            const auto edge_low = convert_one(object, depth, at_first);
            const auto edge_high = convert_one(object, depth, at_last);
            for (std::uint32_t v : {0u, 1u, first / 2, first - 1}) {
                auto in = at_first;
                in[axis] = v;
                EXPECT_EQ(convert_one(object, depth, in), edge_low) << depth.name << ' ' << v;
            }
            for (std::uint32_t v : {last + 1, top}) {
                auto in = at_last;
                in[axis] = v;
                EXPECT_EQ(convert_one(object, depth, in), edge_high) << depth.name << ' ' << v;
            }
        }
    }
}

} // namespace
