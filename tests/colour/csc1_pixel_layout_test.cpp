/*
 * Checks the pixel layouts that hbc2_start_csc1 sets before csc1_convert_samples converts: where
 * R, G and B are read and written within a pixel, that the fourth sample of four-sample layouts
 * keeps its prefilled value, and that masked pixels come out black. It also covers unknown layout
 * values, one-channel output, zero pixels and objects placed at unaligned addresses. Expected
 * colours come from csc1_literal_pixel over a reference table built from the same content.
 */
#include "colour/csc1_conversion.h"
#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tests/support/colour/csc1_literal_reference.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

namespace {

// A layout value for hbc2_start_csc1, with its samples per pixel and the sample index of R, G, B
// and of the fourth sample; three-sample layouts carry 3 as an index that is never used.
struct Layout {
    std::uint32_t value;
    const char* name;
    unsigned samples;
    unsigned position[3]; // where R, G and B lie within a pixel
    unsigned spare;       // the fourth sample, if any
};

// BGRx puts the extra sample last and xRGB puts it first.
constexpr Layout layouts[] = {
    {0, "RGB", 3, {0, 1, 2}, 3},
    {1, "BGR", 3, {2, 1, 0}, 3},
    {2, "BGRx", 4, {2, 1, 0}, 3},
    {3, "xRGB", 4, {1, 2, 3}, 0},
};

// Pixels given as R, G, B at 8 bits: two colours, white, a masked pixel and
// the first colour again.
const std::vector<Csc1Triple> pixels8 = {
    {200, 30, 90}, {17, 250, 128}, {255, 255, 255}, {60, 60, 60}, {200, 30, 90}};
// Mask bits run most significant first, so 0x10 in the first mask byte selects pixel 3, the grey
// pixel of pixels8.
constexpr std::uint8_t mask_pixel_3 = 0x10;

// Gives a 16-bit sample whose top byte is the 8-bit level and whose low byte is nonzero, except
// that 255 becomes full scale 0xFFFF.
std::uint32_t widen(std::uint32_t v) {
    return v == 255 ? 0xFFFF : v << 8 | 0x5B;
}

TEST(Csc1PixelLayout, EveryLayoutAtEveryDepth) {
    const Csc1TableContent content = csc1_make_content(9, true, Csc1GridKind::random, 21);
    // spare_in fills the input's fourth samples and canary prefills the output, whose fourth
    // samples must still hold canary afterwards.
    const std::uint32_t spare_in = 0x77;
    const std::uint32_t canary = 0xC3;
    for (const Csc1Depth& depth : csc1_depths) {
        // Flag 4 of the depth selects the 14-bit reference table.
        const auto reference = csc1_reference_table(content, (depth.flags & 4) != 0);
        for (const Layout& layout : layouts) {
            Csc1TestObject object(csc1_encode_table(content), depth.flags);
            ASSERT_TRUE(object.ok());
            hbc2_start_csc1(object.get(), layout.value);
            std::vector<std::uint32_t> in(pixels8.size() * layout.samples, spare_in);
            for (std::size_t i = 0; i < pixels8.size(); ++i) {
                for (unsigned c = 0; c < 3; ++c) {
                    const std::uint32_t v = pixels8[i][c];
                    // Only the R, G and B positions are set, so the fourth sample of each pixel
                    // keeps spare_in.
                    in[i * layout.samples + layout.position[c]] = depth.wide_in ? widen(v) : v;
                }
            }
            const auto out = csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out, in,
                                                  &mask_pixel_3, 5, in.size(), canary);
            for (std::size_t i = 0; i < pixels8.size(); ++i) {
                const Csc1Triple sample = {in[i * layout.samples + layout.position[0]],
                                           in[i * layout.samples + layout.position[1]],
                                           in[i * layout.samples + layout.position[2]]};
                // The expected value comes from the samples exactly as fed in, low bytes included;
                // masked pixel 3 must be zero on every channel.
                const Csc1Triple want =
                    i == 3 ? Csc1Triple{0, 0, 0}
                           : csc1_literal_pixel(reference, sample, depth.wide_in, depth.wide_out);
                for (unsigned c = 0; c < 3; ++c) {
                    EXPECT_EQ(out[i * layout.samples + layout.position[c]], want[c])
                        << depth.name << ' ' << layout.name << " pixel " << i << " channel " << c;
                }
                if (layout.samples == 4) {
                    EXPECT_EQ(out[i * 4 + layout.spare], canary)
                        << depth.name << ' ' << layout.name << " pixel " << i;
                }
            }
        }
    }
}

// A second hbc2_start_csc1 replaces the first. BGR followed by 4 converts the same as an object
// never started, so 4 acts as RGB.
TEST(Csc1PixelLayout, UnknownLayoutsMeanRgb) {
    const auto table = csc1_encode_table(csc1_make_content(5, false, Csc1GridKind::smooth));
    Csc1TestObject rgb(table, 0);
    Csc1TestObject other(table, 0);
    hbc2_start_csc1(other.get(), csc1_layout::bgr);
    hbc2_start_csc1(other.get(), 4);
    const std::vector<std::uint32_t> in = {10, 20, 200, 90, 80, 70};
    EXPECT_EQ(csc1_convert_samples(other.get(), false, false, in, nullptr, 2, 6),
              csc1_convert_samples(rgb.get(), false, false, in, nullptr, 2, 6));
}

TEST(Csc1PixelLayout, OneChannelOutputIgnoresTheLayout) {
    Csc1TestObject gray(csc1_tag_table("gray"), 0);
    hbc2_start_csc1(gray.get(), csc1_layout::bgrx);
    // B, G, R, x: red, then green.
    const std::vector<std::uint32_t> in = {0, 0, 255, 9, 0, 255, 0, 9};
    // The input is read in BGRx order, giving 76 for red and 153 for green. The output is one
    // sample per pixel, so the other six samples keep 0xEE.
    EXPECT_EQ(csc1_convert_samples(gray.get(), false, false, in, nullptr, 2, 8, 0xEE),
              (std::vector<std::uint32_t>{76, 153, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// 0x81 masks pixels 0 and 7, and 0x40 masks pixel 9, the second bit of the second byte. Tag tables
// and grid tables mask alike.
TEST(Csc1PixelLayout, MaskBitsRunMostSignificantFirst) {
    Csc1TestObject thrh(csc1_tag_table("thrh"), 0);
    Csc1TestObject table(csc1_encode_table(csc1_make_content(5, false, Csc1GridKind::smooth)), 0);
    std::vector<std::uint32_t> in(3 * 10, 100);
    // Pixels 0, 7 and 9 masked.
    const std::uint8_t mask[] = {0x81, 0x40};
    for (Csc1TestObject* object : {&thrh, &table}) {
        const auto out = csc1_convert_samples(object->get(), false, false, in, mask, 10, 30, 0xEE);
        for (unsigned i = 0; i < 10; ++i) {
            const bool masked = i == 0 || i == 7 || i == 9;
            // An unmasked input of 100 must not come out all zero, so black marks only the masked
            // pixels.
            EXPECT_EQ(out[3 * i] == 0 && out[3 * i + 1] == 0 && out[3 * i + 2] == 0, masked) << i;
        }
    }
}

// A pixel count of 0 leaves the output at the canary value for tag and grid tables alike.
TEST(Csc1PixelLayout, NoPixelsWriteNothing) {
    for (const auto& table :
         {csc1_tag_table("gray"), csc1_tag_table("thrh"),
          csc1_encode_table(csc1_make_content(5, false, Csc1GridKind::smooth))}) {
        Csc1TestObject object(table, 0);
        const std::vector<std::uint32_t> in = {1, 2, 3};
        EXPECT_EQ(csc1_convert_samples(object.get(), false, false, in, nullptr, 0, 3, 0xEE),
                  (std::vector<std::uint32_t>{0xEE, 0xEE, 0xEE}));
    }
}

TEST(Csc1PixelLayout, ObjectsWorkAtAnyAddress) {
    const auto table = csc1_encode_table(csc1_make_content(17, true, Csc1GridKind::random, 4));
    std::vector<std::uint32_t> in;
    for (std::uint32_t v = 0; v < 3 * 200; ++v) {
        in.push_back((v * 37) % 256);
    }
    for (std::uint32_t flags : {0u, 4u}) {
        Csc1TestObject aligned(table, flags);
        const auto want = csc1_convert_samples(aligned.get(), false, false, in, nullptr, 200, 600);
        // Objects built with a misalignment of 1, 3 or 6 must convert the 200 pixels exactly as
        // the aligned object does, at flags 0 and at flags 4.
        for (std::size_t misalignment : {1, 3, 6}) {
            Csc1TestObject shifted(table, flags, misalignment);
            ASSERT_TRUE(shifted.ok());
            EXPECT_EQ(csc1_convert_samples(shifted.get(), false, false, in, nullptr, 200, 600),
                      want)
                << misalignment;
        }
    }
}

} // namespace
