/*
 * Checks the three tag tables that convert without a grid: gray, blck and thrh. Each case builds
 * an object from csc1_tag_table with its flags, converts one pixel, masked or not, and compares
 * the result with the expected samples. Flag bit 1 makes the input 16-bit and bit 2 the output, as
 * the loop reads them.
 */
#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

namespace {

struct TablelessCase {
    const char* type;
    std::uint32_t flags;
    std::vector<std::uint32_t> in;
    bool masked;
    std::vector<std::uint32_t> out;
};

TEST(Csc1Tableless, FixedConversions) {
    // Worked numbers: (307 × 255) >> 10 = 76, and with flag 0x10 the expected value is 255 − 76 =
    // 179. At 14-bit precision 4914 >> 6 = 76 gives the same 8-bit gray, and 4914 << 2 | 4914 >>
    // 12 = 19657 fills the 16-bit output.
    const TablelessCase cases[] = {
        // Luminance (307 R + 615 G + 102 B) >> 10 at 8-bit precision.
        {"gray", 0, {255, 0, 0}, false, {76}},
        {"gray", 0, {0, 255, 0}, false, {153}},
        {"gray", 0, {0, 0, 255}, false, {25}},
        {"gray", 0, {255, 255, 255}, false, {255}},
        {"gray", 0x10, {255, 0, 0}, false, {179}},
        {"gray", 0x10, {255, 0, 0}, true, {0}},
        // ((R + 2 G) 19661 + 6553 B) >> 16 at 14-bit precision: 4914, 9829, 1638.
        {"gray", 5, {0xFFFF, 0, 0}, false, {4914 >> 6}},
        {"gray", 5, {0, 0xFFFF, 0}, false, {9829 >> 6}},
        {"gray", 5, {0, 0, 0xFFFF}, false, {1638 >> 6}},
        {"gray", 7, {0xFFFF, 0, 0}, false, {4914 << 2 | 4914 >> 12}},
        {"gray", 7, {0xFFFF, 0xFFFF, 0xFFFF}, false, {0xFFFF}},
        {"gray", 0x16, {255, 255, 255}, false, {0}},
        // Black test: only white stays white.
        {"blck", 0, {255, 255, 255}, false, {255}},
        {"blck", 0, {255, 255, 254}, false, {0}},
        {"blck", 0x10, {255, 255, 254}, false, {255}},
        {"blck", 0x10, {255, 255, 255}, false, {0}},
        {"blck", 0x10, {1, 2, 3}, true, {0}},
        {"blck", 6, {255, 255, 255}, false, {0xFFFF}},
        {"blck", 5, {0xFFFC, 0xFFFF, 0xFFFD}, false, {255}},
        // Pass-through, reduced to the working precision and widened again.
        {"thrh", 0, {1, 2, 3}, false, {1, 2, 3}},
        {"thrh", 6, {0x80, 0, 255}, false, {0x8082, 0, 0xFFFF}},
        {"thrh", 5, {0x1234, 0xFFFF, 0x00FF}, false, {0x12, 0xFF, 0x00}},
        {"thrh", 0, {1, 2, 3}, true, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Csc1TestObject object(csc1_tag_table(c.type), c.flags);
        ASSERT_TRUE(object.ok());
        // The mask's top bit stands for the single pixel.
        const std::uint8_t mask = c.masked ? 0x80 : 0x00;
        const bool wide_in = (c.flags & 1) != 0;
        const bool wide_out = (c.flags & 2) != 0;
        // The output count comes from the expected vector: one sample for gray and blck, three for
        // thrh.
        EXPECT_EQ(
            csc1_convert_samples(object.get(), wide_in, wide_out, c.in, &mask, 1, c.out.size()),
            c.out)
            << c.type << " flags " << c.flags << " in " << c.in[0] << ' ' << c.in[1] << ' '
            << c.in[2];
    }
}

} // namespace
