/*
 * Checks a csc1 conversion object against itself and against a literal per-pixel reference. A
 * whole row must equal the same pixels converted one by one, and both must equal
 * csc1_literal_pixel applied through a reference table built from the same grid content. Each test
 * walks three grids and the depth combinations of csc1_depths, and builds a Csc1TestObject from
 * the encoded table with the depth's flags. The reference table uses 14-bit precision exactly when
 * flag bit 4 is set, matching the object. The last test repeats the comparison for runs of white
 * pixels in RGB and BGR layouts.
 */
#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tests/support/colour/csc1_literal_reference.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs table content with a label that is streamed into every failure message.
struct Grid {
    const char* name;
    Csc1TableContent content;
};

// Order matters: the white-run test takes index 1, the 17-node uneven random grid. Node counts 9,
// 17 and 33 cover uniform and uneven spacings with both smooth and random grid values.
std::vector<Grid> grids() {
    return {{"N9 uniform smooth", csc1_make_content(9, false, Csc1GridKind::smooth)},
            {"N17 uneven random", csc1_make_content(17, true, Csc1GridKind::random, 5)},
            {"N33 uneven smooth", csc1_make_content(33, true, Csc1GridKind::smooth)}};
}

// Input samples at the depth's input width from 8-bit values.
std::vector<std::uint32_t> samples_for(const Csc1Depth& depth,
                                       const std::vector<std::uint8_t>& row) {
    // 16-bit input takes the row through csc1_widen_row and copies the result into 32-bit sample
    // values.
    if (depth.wide_in) {
        const auto wide = csc1_widen_row(row);
        return {wide.begin(), wide.end()};
    }
    // 8-bit input keeps the values unchanged.
    return {row.begin(), row.end()};
}

// Mask bits run most significant first, one per pixel: pixel i sits in byte i / 8 under 0x80 >> (i
// % 8), so pixel 13 is byte 1, bit 0x04. An empty mask marks nothing and is never indexed.
bool masked(const std::vector<std::uint8_t>& mask, std::size_t i) {
    return !mask.empty() && (mask[i / 8] & (0x80 >> (i % 8))) != 0;
}

// Builds the expected row pixel by pixel, with no state carried between pixels. A masked pixel
// expects three zeros, so a kernel that leaves the 0xAA fill in place for masked pixels fails. A
// trailing partial pixel in in is ignored.
std::vector<std::uint32_t> literal_row(const Csc1ReferenceTable& table, const Csc1Depth& depth,
                                       const std::vector<std::uint32_t>& in,
                                       const std::vector<std::uint8_t>& mask) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < in.size() / 3; ++i) {
        const Csc1Triple pixel =
            masked(mask, i) ? Csc1Triple{0, 0, 0}
                            : csc1_literal_pixel(table, {in[3 * i], in[3 * i + 1], in[3 * i + 2]},
                                                 depth.wide_in, depth.wide_out);
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

// Describes the first sample where got and want differ: its pixel, that pixel's input triple and
// the channel, so sample 7 is pixel 2, channel 1. want and in must hold at least as many samples
// as got, three per pixel.
std::string first_difference(const std::vector<std::uint32_t>& in,
                             const std::vector<std::uint32_t>& got,
                             const std::vector<std::uint32_t>& want) {
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            const std::size_t p = i / 3;
            return "pixel " + std::to_string(p) + " in (" + std::to_string(in[3 * p]) + ", " +
                   std::to_string(in[3 * p + 1]) + ", " + std::to_string(in[3 * p + 2]) +
                   ") channel " + std::to_string(i % 3) + ": " + std::to_string(got[i]) +
                   " instead of " + std::to_string(want[i]);
        }
    }
    // An empty string adds nothing to the message when the rows agree.
    return "";
}

// Rows that exercise every shortcut of the kernel: runs of equal pixels (the
// colour cache), consecutive pixels in one cell but in different tetrahedra,
// masked pixels between equal ones, and white between colours.
std::vector<std::uint8_t> tricky_row() {
    // 23 pixels in all. Pixels 0 to 3 are the run, 4 to 11 the cell and tetrahedra cases, and 12
    // to 14 the masked pixel between equals. Pixels 15 to 22 put white and near-white between
    // colours, and the permutations of 3, 5 and 9 order the components in all six ways.
    return {
        90,  40,  200, 90, 40, 200, 90,  40,  200, 90, 40, 200, // a run
        3,   5,   9,   9,  5,  3,   5,   3,   9,                // one cell,
        3,   9,   5,   9,  3,  5,   5,   9,   3,                // six tetrahedra
        3,   5,   9,   3,  5,  9,                               // same cell again
        70,  70,  70,  12, 34, 56,  70,  70,  70,               // masked between equals
        255, 255, 255, 70, 70, 70,  255, 255, 255, 71, 70, 70,  // white between colours
        255, 255, 254, 0,  0,  0,   254, 255, 255, 0,  0,  0,
    };
}

// Masks pixel 13 (between the two equal pixels) and pixel 18.
std::vector<std::uint8_t> tricky_mask() {
    // Three bytes cover the 23 pixels: 0x04 in byte 1 is pixel 8 + 5, and 0x20 in byte 2 is pixel
    // 16 + 2.
    return {0x00, 0x04, 0x20};
}

TEST(Csc1RowConsistency, RowEqualsPixelByPixelAndTheLiteralConversion) {
    const auto row8 = tricky_row();
    const auto mask = tricky_mask();
    // 69 values give 23 pixels.
    const auto pixels = static_cast<std::uint32_t>(row8.size() / 3);
    for (const Grid& grid : grids()) {
        for (const Csc1Depth& depth : csc1_depths) {
            // Flag bit 4 selects the 14-bit working precision, so the reference table must be
            // built at the same precision.
            const bool fine = (depth.flags & 4) != 0;
            Csc1TestObject object(csc1_encode_table(grid.content), depth.flags);
            ASSERT_TRUE(object.ok());
            const auto in = samples_for(depth, row8);
            // The whole row starts as 0xAA, so samples the kernel never writes stand out against
            // the reference.
            const auto whole = csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out, in,
                                                    mask.data(), pixels, in.size(), 0xAA);
            std::vector<std::uint32_t> single;
            // Converting each pixel as its own one-pixel row removes any state the kernel carries
            // from pixel to pixel, such as the colour cache. A match therefore shows that this
            // state never changes a result.
            for (std::uint32_t i = 0; i < pixels; ++i) {
                const std::vector<std::uint32_t> one(in.begin() + 3 * i, in.begin() + 3 * i + 3);
                // A one-pixel mask uses the top bit, the position of pixel 0.
                const std::uint8_t bit = masked(mask, i) ? 0x80 : 0x00;
                const auto out = csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out,
                                                      one, &bit, 1, 3, 0xAA);
                single.insert(single.end(), out.begin(), out.end());
            }
            const auto reference = csc1_reference_table(grid.content, fine);
            EXPECT_EQ(whole, single) << grid.name << ' ' << depth.name;
            // Masked pixels expect zeros here, whereas the per-pixel comparison only needs both
            // runs to agree.
            EXPECT_EQ(whole, literal_row(reference, depth, in, mask))
                << grid.name << ' ' << depth.name << ' '
                << first_difference(in, whole, literal_row(reference, depth, in, mask));
        }
    }
}

// Four generated row kinds of 1500 pixels each, with no mask, are compared bit for bit with the
// literal conversion for every grid and depth.
TEST(Csc1RowConsistency, PageRowsMatchTheLiteralConversionBitForBit) {
    const Csc1RowKind kinds[] = {Csc1RowKind::cad, Csc1RowKind::gradient, Csc1RowKind::photo,
                                 Csc1RowKind::random};
    constexpr std::uint32_t pixels = 1500;
    for (const Grid& grid : grids()) {
        for (const Csc1Depth& depth : csc1_depths) {
            const bool fine = (depth.flags & 4) != 0;
            Csc1TestObject object(csc1_encode_table(grid.content), depth.flags);
            ASSERT_TRUE(object.ok());
            const auto reference = csc1_reference_table(grid.content, fine);
            for (Csc1RowKind kind : kinds) {
                const auto in = samples_for(depth, csc1_make_row(kind, pixels));
                // No mask and the default fill of 0, so every pixel is converted.
                const auto got = csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out,
                                                      in, nullptr, pixels, in.size());
                // An empty mask marks no pixel, matching the null mask above.
                const auto want = literal_row(reference, depth, in, {});
                EXPECT_EQ(got, want)
                    << grid.name << ' ' << depth.name << " row kind " << static_cast<int>(kind)
                    << ' ' << first_difference(in, got, want);
            }
        }
    }
}

TEST(Csc1RowConsistency, WhiteRunsOfEveryLengthEndWhereTheyEnd) {
    // Index 1 is the 17-node uneven random grid.
    const Grid grid = grids()[1];
    // White runs are written in blocks for rows of 8-bit samples, three per pixel.
    for (const Csc1Depth& depth : {csc1_depths[0], csc1_depths[1], csc1_depths[2]}) {
        Csc1TestObject object(csc1_encode_table(grid.content), depth.flags);
        const auto reference = csc1_reference_table(grid.content, (depth.flags & 4) != 0);
        for (std::uint32_t layout : {csc1_layout::rgb, csc1_layout::bgr}) {
            // The layout is set once on the object and stays in effect for all 26 runs that
            // follow.
            hbc2_start_csc1(object.get(), layout);
            // Runs of 0 to 25 white pixels before and after one colour.
            for (std::uint32_t run = 0; run <= 25; ++run) {
                // Each row is run white pixels, one colour, then run white pixels again: 2 × run +
                // 1 pixels, from 1 at run 0 to 51 at run 25.
                std::vector<std::uint32_t> in;
                for (std::uint32_t k = 0; k < run; ++k) {
                    in.insert(in.end(), {255, 255, 255});
                }
                in.insert(in.end(), {40, 80, 120});
                for (std::uint32_t k = 0; k < run; ++k) {
                    in.insert(in.end(), {255, 255, 255});
                }
                // Layout BGR swaps the first and last samples of the colour.
                const auto pixels = static_cast<std::uint32_t>(in.size() / 3);
                // Input is always 8-bit here, matching the three depths chosen.
                const auto got = csc1_convert_samples(object.get(), false, depth.wide_out, in,
                                                      nullptr, pixels, in.size(), 0xAA);
                auto want = literal_row(reference, depth, in, {});
                // White reads the same in either order, so in effect only the colour pixel's
                // expectation changes.
                if (layout == csc1_layout::bgr) {
                    for (std::size_t i = 0; i < in.size(); i += 3) {
                        // The stored order is B, G, R. Reading in[i + 2] first gives the RGB
                        // triple the reference expects, and the result is written back reversed.
                        const Csc1Triple rgb = csc1_literal_pixel(
                            reference, {in[i + 2], in[i + 1], in[i]}, false, depth.wide_out);
                        want[i] = rgb[2];
                        want[i + 1] = rgb[1];
                        want[i + 2] = rgb[0];
                    }
                }
                EXPECT_EQ(got, want) << depth.name << " layout " << layout << " run " << run;
            }
        }
    }
}

} // namespace
