/*
 * Checks the record codec against fixed vectors, random round trips, its worst-case bound and
 * malformed code. Encoding is two calls: a null output asks for the stored length, then a fill.
 * That length ends in a zero byte, which encode strips and decode counts again.
 */
#include "media_database/clip3_record_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encode(const Bytes& body) {
    const std::size_t stored = clip3RleEncode(body.data(), body.size(), nullptr);
    // Prefilled with 0xEE so a byte the fill leaves unwritten cannot pass for the trailing zero.
    Bytes code(stored, 0xEE);
    EXPECT_EQ(clip3RleEncode(body.data(), body.size(), code.data()), stored);
    EXPECT_EQ(code.back(), 0) << "the byte after the code must be zero";
    code.pop_back();
    return code;
}

Bytes decode(const Bytes& code, std::size_t size) {
    Bytes out(size, 0);
    // The length passed is the stored length: the code plus the zero byte that encode removed.
    EXPECT_TRUE(clip3RleDecode(code.data(), code.size() + 1, out.data(), out.size()));
    return out;
}

struct RleVector {
    const char* name;
    Bytes body;
    Bytes code;
};

TEST(RecordCodec, EncodesTheKnownVectors) {
    // Runs of three or more equal bytes, and any 0xFF, become 0xFF, count, byte. A run longer than
    // 255 splits, so 300 becomes 255 plus 45, while two equal bytes stay literal.
    const RleVector vectors[] = {
        {"300 equal bytes", Bytes(300, 0x41), {0xFF, 255, 0x41, 0xFF, 45, 0x41}},
        {"lone 0xFF", {0xFF}, {0xFF, 1, 0xFF}},
        {"two 0xFF", {0xFF, 0xFF}, {0xFF, 2, 0xFF}},
        {"two equal bytes", {0x41, 0x41}, {0x41, 0x41}},
        {"three equal bytes", {0x07, 0x07, 0x07}, {0xFF, 3, 0x07}},
        {"mixed", {1, 2, 2, 0xFF, 3}, {1, 2, 2, 0xFF, 1, 0xFF, 3}},
        {"empty body", {}, {}},
    };
    for (const RleVector& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(encode(v.body), v.code);
        EXPECT_EQ(decode(v.code, v.body.size()), v.body);
    }
}

TEST(RecordCodec, EmptyBodyHasStoredLengthOne) {
    EXPECT_EQ(clip3RleEncode(nullptr, 0, nullptr), 1u);
}

TEST(RecordCodec, RoundTripsAndStaysWithinTheWorstCase) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Bytes come from the 1 to 4 values counting down from 0xFF, so escapes and long runs are
        // common.
        Bytes body(random() % 700);
        const unsigned alphabet = 1 + random() % 4;
        for (std::uint8_t& byte : body) {
            byte = static_cast<std::uint8_t>(0xFF - random() % alphabet);
        }
        const Bytes code = encode(body);
        EXPECT_LE(code.size() + 1, clip3RleWorstCase(body.size()));
        EXPECT_EQ(decode(code, body.size()), body);
    }
}

TEST(RecordCodec, AlternatingEscapeBytesReachTheWorstCase) {
    Bytes body;
    for (int i = 0; i < 201; ++i) {
        body.push_back(i % 2 == 0 ? 0xFF : 0x01);
    }
    const Bytes code = encode(body);
    // The 101 escape bytes take three bytes each and the 100 literals one each: 303 + 100 = 403 =
    // 2 × 201 + 1.
    EXPECT_EQ(code.size(), 2 * body.size() + 1);
    EXPECT_EQ(decode(code, body.size()), body);
}

TEST(RecordCodec, DecodeRefusesCodeThatOverrunsItsOutputOrEndsInAnEscape) {
    Bytes out(4, 0);
    const Bytes run = {0xFF, 5, 0x41};
    // A run of 5 into 4 bytes and 5 literals into 4 both overrun, and {0x41, 0xFF, 3} ends after a
    // count with no byte to repeat.
    EXPECT_FALSE(clip3RleDecode(run.data(), run.size() + 1, out.data(), out.size()));
    const Bytes literals = {1, 2, 3, 4, 5};
    EXPECT_FALSE(clip3RleDecode(literals.data(), literals.size() + 1, out.data(), out.size()));
    const Bytes cut = {0x41, 0xFF, 3};
    EXPECT_FALSE(clip3RleDecode(cut.data(), cut.size() + 1, out.data(), out.size()));
    // A zero count is a run of nothing, so only 0x42 is written, and decode still succeeds with
    // fewer bytes than the output holds.
    const Bytes empty_run = {0xFF, 0, 0x41, 0x42};
    out.assign(4, 0);
    EXPECT_TRUE(clip3RleDecode(empty_run.data(), empty_run.size() + 1, out.data(), out.size()));
    EXPECT_EQ(out, (Bytes{0x42, 0, 0, 0}));
}

} // namespace
