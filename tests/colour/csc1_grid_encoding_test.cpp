#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tests/colour/csc1_test_tables.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

namespace {

// The eight corner inputs of a two-point table in node order (axis 0
// slowest), as samples of the given full-cell value.
std::vector<std::uint32_t> corner_inputs(std::uint32_t high) {
    std::vector<std::uint32_t> in;
    for (unsigned k = 0; k < 8; ++k) {
        in.insert(in.end(), {k & 4 ? high : 0, k & 2 ? high : 0, k & 1 ? high : 0});
    }
    return in;
}

TEST(Csc1GridEncoding, OneGridConvertsIdenticallyInEveryEncoding) {
    const std::uint8_t encodings[] = {0, 1, 2, 3, 7};
    for (unsigned n : {16u, 17u}) {
        Csc1TableContent content = csc1_make_content(n, true, Csc1GridKind::random, n);
        const auto row8 = csc1_make_row(Csc1RowKind::random, 4000);
        const std::vector<std::uint32_t> in(row8.begin(), row8.end());
        std::vector<std::uint32_t> first;
        for (std::uint8_t encoding : encodings) {
            content.encoding = encoding;
            Csc1TestObject object(csc1_encode_table(content), 0);
            ASSERT_TRUE(object.ok()) << n << ' ' << int{encoding};
            const auto out =
                csc1_convert_samples(object.get(), false, false, in, nullptr, 4000, in.size());
            if (first.empty()) {
                first = out;
            }
            EXPECT_EQ(out, first) << "N " << n << " encoding " << int{encoding};
        }
    }
}

TEST(Csc1GridEncoding, FinalPartialGroupsHaveTheirExactLength) {
    // 17^3 = 4913 nodes: 2456 pairs and a lone node (12 bits), 1228 groups of
    // four and a lone node (10 bits). The table copies are exactly this long.
    Csc1TableContent content = csc1_make_content(17, false, Csc1GridKind::smooth);
    content.encoding = 1;
    EXPECT_EQ(csc1_encode_table(content).size(), 12u + 6 * 17 + 9 * 2456 + 6);
    EXPECT_TRUE(Csc1TestObject(csc1_encode_table(content), 4).ok());
    content.encoding = 2;
    EXPECT_EQ(csc1_encode_table(content).size(), 12u + 6 * 17 + 18424);
    EXPECT_TRUE(Csc1TestObject(csc1_encode_table(content), 4).ok());
}

// At 14-bit precision with 16-bit output the stored 12-bit or 10-bit value
// comes back as the top bits of the output sample.
std::vector<std::uint32_t> stored_values_read_back(const std::vector<std::uint8_t>& table,
                                                   unsigned bits) {
    Csc1TestObject object(table, 7);
    EXPECT_TRUE(object.ok());
    const auto in = corner_inputs(0x8000);
    auto out = csc1_convert_samples(object.get(), true, true, in, nullptr, 8, in.size());
    for (auto& v : out) {
        v >>= 16 - bits;
    }
    return out;
}

TEST(Csc1GridEncoding, TwelveBitValuesArePackedTwoNodesToNineBytes) {
    // Each group: six 12-bit values, most significant bit first.
    const std::vector<std::uint8_t> grid = {
        0x00, 0x01, 0x11, 0x22, 0x23, 0x33, 0x44, 0x45, 0x55, // 000 111 222 | 333 444 555
        0x66, 0x67, 0x77, 0x88, 0x89, 0x99, 0xAA, 0xAB, 0xBB, // 666 777 888 | 999 AAA BBB
        0xCC, 0xCD, 0xDD, 0xEE, 0xEF, 0xFF, 0x0F, 0x0F, 0x0F, // CCC DDD EEE | FFF 0F0 F0F
        0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, // 123 456 789 | ABC DEF 012
    };
    const std::vector<std::uint32_t> expected = {
        0x000, 0x111, 0x222, 0x333, 0x444, 0x555, 0x666, 0x777, 0x888, 0x999, 0xAAA, 0xBBB,
        0xCCC, 0xDDD, 0xEEE, 0xFFF, 0x0F0, 0xF0F, 0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012};
    EXPECT_EQ(stored_values_read_back(csc1_two_point_table(1, grid), 12), expected);
}

TEST(Csc1GridEncoding, TenBitValuesArePackedFourNodesToFifteenBytes) {
    auto grid = csc1_bits_to_words("0000000001 0000000010 0000000100 "  // node 0
                                   "0000001000 0000010000 0000100000 "  // node 1
                                   "0001000000 0010000000 0100000000 "  // node 2
                                   "1000000000 1111111111 0000000000 "  // node 3
                                   "0000000011 0000000101 0000001001 "  // node 4
                                   "0000010001 0000100001 0001000001 "  // node 5
                                   "0010000001 0100000001 1000000001 "  // node 6
                                   "1111111110 1100000000 0101010101"); // node 7
    grid.resize(30); // two groups of 15 bytes; the word padding is not part of it
    const std::vector<std::uint32_t> expected = {1,   2,   4,    8,   16,  32,   64,  128,
                                                 256, 512, 1023, 0,   3,   5,    9,   17,
                                                 33,  65,  129,  257, 513, 1022, 768, 341};
    EXPECT_EQ(stored_values_read_back(csc1_two_point_table(2, grid), 10), expected);
}

TEST(Csc1GridEncoding, DifferenceStreamClassesByHand) {
    // Channel 0 starts at 100 and subtracts d in every class: '1'+5 bits is
    // v-16, '01'+6 bits is v-64 below 48 and v-32 from 48 on, '001'+9 bits is
    // v-256, '000' is 0. Channel 1 climbs by one, channel 2 stays at 255. The
    // channels follow one another without alignment.
    const auto stream = csc1_bits_to_words("01100100 1 00000 1 11111 01 101111 01 110000 "
                                           "001 100101100 000 001 001100100 "
                                           "00000000 101111 101111 101111 101111 101111 "
                                           "101111 101111 "
                                           "11111111 000 000 000 000 000 000 000");
    Csc1TestObject object(csc1_two_point_table(7, stream), 0);
    ASSERT_TRUE(object.ok());
    const auto in = corner_inputs(128);
    const auto out = csc1_convert_samples(object.get(), false, false, in, nullptr, 8, in.size());
    const std::uint32_t channel0[] = {100, 116, 101, 118, 102, 58, 58, 214};
    for (unsigned k = 0; k < 8; ++k) {
        EXPECT_EQ(out[3 * k], channel0[k]) << k;
        EXPECT_EQ(out[3 * k + 1], k) << k;
        EXPECT_EQ(out[3 * k + 2], 255u) << k;
    }
}

TEST(Csc1GridEncoding, DifferenceStreamLeavingTheByteRangeIsRejected) {
    const char* streams[] = {
        "01100100 001 000000000", // 100 - (-256) = 356
        "00001010 1 11111",       // 10 - 15 = -5
    };
    for (const char* bits : streams) {
        const std::string text = std::string(bits) + " 000 000 000 000 000 000" +
                                 " 00000000 000 000 000 000 000 000 000" +
                                 " 00000000 000 000 000 000 000 000 000";
        Csc1TestObject object(csc1_two_point_table(7, csc1_bits_to_words(text)), 0);
        EXPECT_NE(object.queried_size(), 0u) << bits;
        EXPECT_FALSE(object.ok()) << bits;
    }
}

} // namespace
