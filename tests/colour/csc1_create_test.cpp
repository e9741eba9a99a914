/*
 * Checks the creation of csc1 objects from encoded tables: that the size query and the creation
 * agree, how the creation flags are normalised, how many output channels each table type has,
 * which headers the size query refuses, and which tables pass the query but still fail at
 * creation. Tag-only tables come from csc1_tag_table and grid tables from csc1_encode_table. Each
 * one is wrapped in a Csc1TestObject, which exposes the queried size, the created size and whether
 * creation succeeded.
 */
#include "colour/csc1_conversion.h"
#include "tests/colour/csc1_test_object.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Encodes a grid of n points per axis with uneven spacing off and smooth grid values, then sets
// the encoding byte; most cases keep the default encoding 0.
std::vector<std::uint8_t> uniform_table(unsigned n, std::uint8_t encoding = 0) {
    Csc1TableContent content = csc1_make_content(n, false, Csc1GridKind::smooth);
    content.encoding = encoding;
    return csc1_encode_table(content);
}

// One sizing case: the table, the creation flags, and the size that both the query and the
// creation must report.
struct SizeCase {
    const char* name;
    std::vector<std::uint8_t> table;
    std::uint32_t flags;
    std::uint32_t size;
};

// The three tag tables need 440 bytes at every flag value tried, while grid tables grow with n and
// with flag 4. Flag 2 costs the same as flag 4 because normalisation turns 2 into 6: N16 needs
// 82946 bytes either way, against 18130 at flags 0.
TEST(Csc1Create, SizesFollowTypeGridAndPrecision) {
    const SizeCase cases[] = {
        {"gray", csc1_tag_table("gray"), 0, 440},
        {"thrh", csc1_tag_table("thrh"), 4, 440},
        {"blck", csc1_tag_table("blck"), 3, 440},
        {"N16 8-bit", uniform_table(16), 0, 18130},
        {"N16 14-bit", uniform_table(16), 4, 82946},
        {"N16 16-bit out", uniform_table(16), 2, 82946},
        {"N17 8-bit", uniform_table(17), 0, 21413},
        {"N17 14-bit", uniform_table(17), 4, 89500},
    };
    // Both the query and the creation are checked against the same expected size for every case.
    for (const auto& c : cases) {
        Csc1TestObject object(c.table, c.flags);
        EXPECT_EQ(object.queried_size(), c.size) << c.name;
        EXPECT_EQ(object.created_size(), c.size) << c.name;
    }
}

// Each pair is the flags given and the flags kept. Bits 1 and 2 each bring in bit 4 (1→5, 2→6,
// 3→7), and bit 8 is dropped (8→0, 0x1C→0x14), while 0x10 and 0x40 survive. Tag tables and grid
// tables normalise alike.
TEST(Csc1Create, FlagsAreNormalised) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 5}, {2, 6}, {3, 7}, {4, 4}, {8, 0}, {0x12, 0x16}, {0x1C, 0x14}, {0x40, 0x40}};
    for (const auto& [given, kept] : cases) {
        Csc1TestObject gray(csc1_tag_table("gray"), given);
        Csc1TestObject table(uniform_table(2), given);
        EXPECT_EQ(hbc2_get_csc1_flags(gray.get()), kept) << given;
        EXPECT_EQ(hbc2_get_csc1_flags(table.get()), kept) << given;
    }
}

// The gray and blck tag tables give one output channel; thrh and grid tables give three.
TEST(Csc1Create, OutputChannelsOfEachType) {
    EXPECT_EQ(hbc2_get_csc1_output_channels(Csc1TestObject(csc1_tag_table("gray"), 0).get()), 1u);
    EXPECT_EQ(hbc2_get_csc1_output_channels(Csc1TestObject(csc1_tag_table("blck"), 0).get()), 1u);
    EXPECT_EQ(hbc2_get_csc1_output_channels(Csc1TestObject(csc1_tag_table("thrh"), 0).get()), 3u);
    EXPECT_EQ(hbc2_get_csc1_output_channels(Csc1TestObject(uniform_table(2), 0).get()), 3u);
}

// Version strings up to "001z" are accepted; HeaderRejections shows that "0020" and "001{" are
// refused.
TEST(Csc1Create, VersionsUpTo001zAreAccepted) {
    for (const char* version : {"0000", "0010", "001z"}) {
        Csc1TableContent content = csc1_make_content(2, false, Csc1GridKind::identity);
        content.version = version;
        EXPECT_TRUE(Csc1TestObject(csc1_encode_table(content), 0).ok()) << version;
    }
}

using Edit = std::function<void(std::vector<std::uint8_t>&)>;

// A rejected case: a valid base table and an edit that breaks it; an empty edit uses the base
// table as it is.
struct RejectedHeader {
    const char* name;
    std::vector<std::uint8_t> base;
    Edit edit;
};

// Each of these tables is refused by the size query already.
TEST(Csc1Create, HeaderRejections) {
    const auto n16 = uniform_table(16);
    const auto cut_to = [](std::size_t size) {
        return [size](std::vector<std::uint8_t>& t) { t.resize(size); };
    };
    const auto set = [](std::size_t offset, std::uint8_t value) {
        return [offset, value](std::vector<std::uint8_t>& t) { t[offset] = value; };
    };
    const auto drop_last = [](std::vector<std::uint8_t>& t) { t.pop_back(); };
    // The offsets used place the magic at byte 3, the version at bytes 6 and 7, then the input
    // count at 8, the output count at 9, the points per axis at 10 and the encoding at 11, within
    // a 12-byte header. 12 + 6 * 16 - 1 is one byte short of the header plus three axes of sixteen
    // 16-bit positions.
    const RejectedHeader cases[] = {
        {"7 bytes", csc1_tag_table("gray"), cut_to(7)},
        {"no magic", csc1_tag_table("gray"), set(3, '2')},
        {"unknown type tag", csc1_tag_table("grey"), {}},
        {"version 0020", n16, set(6, '2')},
        {"version 001{", n16, set(7, '{')},
        {"header only", n16, cut_to(12)},
        {"11 bytes", n16, cut_to(11)},
        {"two inputs", n16, set(8, 2)},
        {"four outputs", n16, set(9, 4)},
        {"encoding 4", n16, set(11, 4)},
        {"encoding 8", n16, set(11, 8)},
        {"one grid point", csc1_encode_table(csc1_make_content(2, false, Csc1GridKind::identity)),
         set(10, 1)},
        {"no grid points", n16, set(10, 0)},
        {"truncated node arrays, encoding 7", uniform_table(16, 7), cut_to(12 + 6 * 16 - 1)},
        {"grid one byte short, encoding 0", n16, drop_last},
        {"grid one byte short, encoding 1", uniform_table(17, 1), drop_last},
        {"grid one byte short, encoding 2", uniform_table(17, 2), drop_last},
        {"grid one byte short, encoding 3", uniform_table(16, 3), drop_last},
    };
    // Every broken table must be refused at flags 0 and at flags 4, so these checks do not depend
    // on the working precision.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> table = c.base;
        if (c.edit) {
            c.edit(table);
        }
        for (std::uint32_t flags : {0u, 4u}) {
            Csc1TestObject object(table, flags);
            EXPECT_EQ(object.queried_size(), 0u) << c.name << " flags " << flags;
        }
    }
    // A null table of length zero also gives a zero size.
    EXPECT_EQ(hbc2_create_csc1(nullptr, 0, nullptr), 0u);
}

TEST(Csc1Create, NodePositionsMustRiseStrictlyAtTheWorkingPrecision) {
    Csc1TableContent content = csc1_make_content(3, false, Csc1GridKind::identity);
    // 0x1000 and 0x1040 are one level apart at 14-bit precision and the same
    // level at 8-bit precision.
    content.nodes[2] = {0x1000, 0x1040, 0xFFFF};
    const auto table = csc1_encode_table(content);
    Csc1TestObject coarse(table, 0);
    // The size query still accepts this table. Only creation at flags 0 fails, because the two
    // lower positions fall on one level there.
    EXPECT_EQ(coarse.queried_size(), 750u + 3 * 3 + 4 * 27 + 3 * 256 + 12 * 2);
    EXPECT_FALSE(coarse.ok());
    EXPECT_TRUE(Csc1TestObject(table, 4).ok());

    // Equal positions fail even at flag 4, so a repeated position counts as not rising.
    content.nodes[1] = {0, 0x8000, 0x8000};
    EXPECT_FALSE(Csc1TestObject(csc1_encode_table(content), 4).ok());
}

TEST(Csc1Create, DifferenceStreamThatRunsOutFails) {
    Csc1TableContent content = csc1_make_content(5, false, Csc1GridKind::random);
    content.encoding = 7;
    auto table = csc1_encode_table(content);
    EXPECT_TRUE(Csc1TestObject(table, 0).ok());
    // Bytes that do not make up a whole word are never read as data.
    for (std::size_t cut : {1, 3, 4}) {
        auto shortened = table;
        shortened.resize(table.size() - cut);
        // Each shortened table still passes the size query, but creation fails, so the stream is
        // only found to run out while it is decoded.
        Csc1TestObject object(shortened, 0);
        EXPECT_NE(object.queried_size(), 0u) << cut;
        EXPECT_FALSE(object.ok()) << cut;
    }
}

} // namespace
