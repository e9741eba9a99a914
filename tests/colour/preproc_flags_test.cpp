/*
 * Checks the two flag normalisers against one case table. Both write the fixed flags back through
 * the pointer and return them. The tables show both clear bit 0x08, and the colour one also sets
 * 0x04 whenever bit 0x01 or 0x02 is set (0x1A → grey 0x12, colour 0x16).
 */
#include "colour/preproc3.h"
#include "colour/preproc_grey.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PreprocFlags, Normalisation) {
    struct Case {
        std::uint32_t flags;
        std::uint32_t grey;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00}, {0x01, 0x01, 0x05}, {0x02, 0x02, 0x06},
        {0x03, 0x03, 0x07}, {0x04, 0x04, 0x04}, {0x08, 0x00, 0x00},
        {0x09, 0x01, 0x05}, {0x0C, 0x04, 0x04}, {0x0F, 0x07, 0x07},
        {0x10, 0x10, 0x10}, {0x1A, 0x12, 0x16}, {0xFFFFFFFF, 0xFFFFFFF7, 0xFFFFFFF7},
    };
    for (const Case& c : cases) {
        std::uint32_t grey = c.flags;
        EXPECT_EQ(hbc2_fix_preproc_flags(&grey), c.grey) << c.flags;
        EXPECT_EQ(grey, c.grey) << c.flags;
        std::uint32_t colour = c.flags;
        EXPECT_EQ(hbc2_fix_preproc3_flags(&colour), c.colour) << c.flags;
        EXPECT_EQ(colour, c.colour) << c.flags;
    }
}

} // namespace
