/*
 * Checks the clip3 LZ decoder against hand-written streams, streams built token by token with
 * LzTokenWriter, lz_compress round trips, and damaged or cut streams. Every decode goes through
 * decode(), which gives the decoder buffers of exactly the code and output sizes, so any
 * out-of-bounds access falls outside an allocation where a sanitizer sees it. ReferenceLz and
 * reference_decode restate the stream format field by field, and a randomized test requires the
 * decoder's result, and its bytes when it succeeds, to match them. The stream mixes flag bits,
 * taken lowest first from little-endian 16-bit words, with literal, distance and length bytes.
 */
#include "media_database/clip3_lz_decode.h"
#include "tools/format_writers/media_database/lz_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using media_db_builder::lz_compress;
using media_db_builder::LzTokenWriter;

// The decoder's result (1 when it decodes, 0 when it fails, as the tests expect) and the whole
// output buffer, including any tail the code left untouched.
struct Decoded {
    int result = 0;
    Bytes output;
};

// Decodes from and into allocations of exactly the given sizes, so that the
// sanitizer sees every read past the code and every write past the output.
Decoded decode(const Bytes& code, std::uint32_t size) {
    // Copying into an array of exactly code.size() bytes puts a read one past the end outside the
    // allocation, not in capacity the vector may hold beyond its size.
    auto exact_code = std::make_unique<std::uint8_t[]>(code.size());
    std::copy(code.begin(), code.end(), exact_code.get());
    // make_unique of an array value-initializes it, so every output byte starts at zero; the tests
    // that stop early or copy from distance zero rely on that.
    auto output = std::make_unique<std::uint8_t[]>(size);
    Decoded decoded;
    decoded.result = clip3LzDecode(exact_code.get(), static_cast<std::uint32_t>(code.size()),
                                   output.get(), size);
    // The full buffer is returned even on failure; callers compare it only when result is 1.
    decoded.output.assign(output.get(), output.get() + size);
    return decoded;
}

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The bytes a match of `length` at `distance` appends, copied one at a time.
void append_match(Bytes& data, std::uint32_t length, std::uint32_t distance) {
    // Copying one byte at a time lets a match overlap its own output: length 4 at distance 2 after
    // "AB" appends "ABAB".
    for (std::uint32_t i = 0; i < length; ++i) {
        data.push_back(data[data.size() - distance]);
    }
}

Bytes random_bytes(std::size_t count, std::uint32_t seed) {
    // A fixed seed makes each call with the same arguments give the same bytes, so a failure
    // repeats.
    std::mt19937 random(seed);
    Bytes data(count);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    return data;
}

struct LzVector {
    const char* name;
    Bytes code;
    std::uint32_t size;
    Bytes expected;
};

TEST(LzDecode, KnownStreamsDecodeAsDocumented) {
    // Traces: in the second stream the word 0x002B gives bits 1 and 1 (literals A, B), 0 (a
    // match), 1 (long), 0 (near) and the two bits 01 (length 4), and distance byte 2 copies ABAB.
    // In the fourth, word 0x0001 gives literal A, then 0 and a 0 pair bit; with one output byte
    // left that becomes a near long match of length 3 at distance 1, of which one byte fits.
    const std::vector<LzVector> vectors = {
        {"two literals after the first flag word", {0x03, 0x00, 0x41, 0x42}, 2, bytes_of("AB")},
        {"near long match repeats a pattern",
         {0x2B, 0x00, 0x41, 0x42, 0x02},
         6,
         bytes_of("ABABAB")},
        {"end code stops early, the tail stays zero",
         {0x01, 0x00, 0x41, 0x00},
         4,
         {0x41, 0x00, 0x00, 0x00}},
        {"with one byte left the pair bit is ignored: long match cut to one byte",
         {0x01, 0x00, 0x41, 0x01},
         2,
         bytes_of("AA")},
        {"a long match is cut at the output size",
         {0x2B, 0x00, 0x41, 0x42, 0x02},
         5,
         bytes_of("ABABA")},
    };
    for (const auto& vector : vectors) {
        SCOPED_TRACE(vector.name);
        const Decoded decoded = decode(vector.code, vector.size);
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.output, vector.expected);
    }
}

// Pins the writer's encoding to the hand-written streams above, so streams it builds in later
// tests follow the same format.
TEST(LzDecode, TokenWriterReproducesKnownStreams) {
    LzTokenWriter pattern;
    pattern.literal('A');
    pattern.literal('B');
    pattern.long_match(4, 2);
    EXPECT_EQ(pattern.code(), (Bytes{0x2B, 0x00, 0x41, 0x42, 0x02}));

    LzTokenWriter early_end;
    early_end.literal('A');
    early_end.end_code();
    EXPECT_EQ(early_end.code(), (Bytes{0x01, 0x00, 0x41, 0x00}));
}

struct TokenCase {
    const char* form;
    bool pair;
    std::uint32_t length;
    std::uint32_t distance;
};

// Each form at the edges of its length and distance ranges, behind enough
// distinct literals for the distance to reach back into.
TEST(LzDecode, EveryTokenFormAtItsLimits) {
    // Near pairs carry a one-byte distance; far pairs add 256 to three high bits and a byte,
    // reaching 7*256+255+256 = 2303. Long lengths 3 to 5 use four high bits (up to 4351), lengths
    // 6 and up use five (up to 8447), and length 9 adds a byte, reaching 9+255 = 264.
    const std::vector<TokenCase> cases = {
        {"near pair, shortest distance", true, 2, 1},
        {"near pair, longest distance", true, 2, 255},
        {"far pair, shortest distance", true, 2, 256},
        {"far pair, longest distance", true, 2, 2303},
        {"near long, length 3", false, 3, 1},
        {"near long, length 5", false, 5, 255},
        {"near long, length 6", false, 6, 7},
        {"near long, length 8", false, 8, 200},
        {"near long, length 9", false, 9, 3},
        {"near long, length 264", false, 264, 255},
        {"far long short, nearest", false, 3, 256},
        {"far long short, farthest", false, 5, 4351},
        {"far long, length 6 farthest", false, 6, 8447},
        {"far long, length 8", false, 8, 4352},
        {"far long, length 9", false, 9, 5000},
        {"far long, length 264 farthest", false, 264, 8447},
    };
    // 8447 literals put the farthest distance exactly on the first byte.
    const Bytes prefix = random_bytes(8447, 7);
    for (const auto& token : cases) {
        SCOPED_TRACE(token.form);
        LzTokenWriter writer;
        for (const std::uint8_t byte : prefix) {
            writer.literal(byte);
        }
        if (token.pair) {
            // 255 is the largest one-byte distance, so 256 and up need the far pair.
            if (token.distance <= 255) {
                writer.pair_near(token.distance);
            } else {
                writer.pair_far(token.distance);
            }
        } else {
            writer.long_match(token.length, token.distance);
        }
        // A literal after the match checks that the decoder resumes reading tokens at the right
        // bit and byte.
        writer.literal(0x5A);
        Bytes expected = prefix;
        append_match(expected, token.length, token.distance);
        expected.push_back(0x5A);

        const Decoded decoded = decode(writer.code(), static_cast<std::uint32_t>(expected.size()));
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.output, expected);
    }
}

// Distance zero copies each output byte onto itself, so the three match bytes keep the zeros the
// output started with; the reference allows it because zero does not exceed the bytes written.
TEST(LzDecode, NearLongMatchAtDistanceZeroKeepsTheZeroFilledBytes) {
    LzTokenWriter writer;
    writer.literal('A');
    writer.long_match(3, 0);
    writer.literal('B');
    const Decoded decoded = decode(writer.code(), 5);
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.output, (Bytes{'A', 0, 0, 0, 'B'}));
}

Bytes smooth_ramps() {
    // 16-bit little-endian samples of slowly varying curves, like tone tables.
    Bytes data;
    for (int channel = 0; channel < 4; ++channel) {
        for (int i = 0; i < 4096; ++i) {
            // Integer division makes the quadratic term climb in steps: for channel 0, i = 64
            // gives 4096/4096 = 1, times 3, plus 448, so 451. Each value is stored low byte first.
            const int value = (i * i / 4096 * (channel + 1) * 3 + i * 7) & 0xFFFF;
            data.push_back(static_cast<std::uint8_t>(value));
            data.push_back(static_cast<std::uint8_t>(value >> 8));
        }
    }
    return data;
}

Bytes repeated_blocks() {
    // Blocks repeated at distances across the whole far range.
    Bytes data = random_bytes(300, 11);
    for (const std::size_t distance : {2, 255, 256, 2303, 2304, 4351, 4352, 8447, 8000, 40}) {
        // Each round appends `distance` filler bytes seeded by that distance, then repeats the 300
        // bytes that ended the data before the filler, so the repeated block's source lies
        // distance + 300 bytes back.
        const Bytes filler = random_bytes(distance, static_cast<std::uint32_t>(distance));
        const Bytes block(data.end() - 300, data.end());
        data.insert(data.end(), filler.begin(), filler.end());
        data.insert(data.end(), block.begin(), block.end());
    }
    return data;
}

// lz_compress output must decode back to the input exactly, at the input's size, for
// incompressible, smooth, repetitive, single-byte and uniform data.
TEST(LzDecode, GreedyRoundTripsOfThreeKindsOfData) {
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"random bytes", random_bytes(20000, 3)}, {"smooth 16-bit ramps", smooth_ramps()},
        {"repeated blocks", repeated_blocks()},   {"one byte", {0x42}},
        {"a long run", Bytes(5000, 0xFF)},
    };
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        const Bytes code = lz_compress(data);
        const Decoded decoded = decode(code, static_cast<std::uint32_t>(data.size()));
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.output, data);
    }
}

TEST(LzDecode, DamagedStreamsFail) {
    // Two 0xFF bytes mark all 16 flag bits as literals and 16 'L' bytes follow, so a 17-byte
    // output needs a new flag word where the code ends.
    Bytes sixteen_literals = {0xFF, 0xFF};
    sixteen_literals.resize(18, 'L');
    // In "far pair", 0x04 reads 0 (match), 0 (pair), 1 (far), three zero high bits and byte 0,
    // giving distance 256 with nothing written. In "length byte missing", 0x7A reads 0 (match), 1
    // (long), 0 (near), 11 (length 6), 11 (plus 3, so 9) and distance byte 1, and the extra byte
    // length 9 needs is absent.
    const std::vector<LzVector> streams = {
        {"no code at all", {}, 1, {}},
        {"a literal flag without its byte", {0x01, 0x00}, 1, {}},
        {"a flag word cut after its first byte, literal missing", {0x01}, 1, {}},
        {"distance byte missing", {0x01, 0x00, 0x41}, 2, {}},
        {"flag word wanted after the last byte", sixteen_literals, 17, {}},
        {"near pair reaching before the output", {0x01, 0x00, 0x41, 0x02}, 3, {}},
        {"far pair reaching before the output", {0x04, 0x00, 0x00}, 4, {}},
        {"long match reaching before the output", {0x02, 0x00, 0x01}, 3, {}},
        {"length byte missing", {0x7A, 0x00, 0x01}, 20, {}},
    };
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.name);
        EXPECT_EQ(decode(stream.code, stream.size).result, 0);
    }
}

TEST(LzDecode, EveryTruncationOfAValidStreamFails) {
    // Every token ends with a byte, so a cut stream always lacks one.
    const Bytes data = repeated_blocks();
    const Bytes code = lz_compress(data);
    // The step grows with the cut (1 below 64, 2 from 64, and so on), so a long code is still
    // sampled across its whole length; ASSERT stops at the first cut that decodes.
    for (std::size_t cut = 0; cut < code.size(); cut += 1 + cut / 64) {
        SCOPED_TRACE(cut);
        const Bytes truncated(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(cut));
        ASSERT_EQ(decode(truncated, static_cast<std::uint32_t>(data.size())).result, 0);
    }
}

// The decoder as the format describes it, one field at a time, with the
// documented limits: a flag-word refill may read one zero byte past the code,
// no other read may pass its end, and no match may reach before the output.
class ReferenceLz {
  public:
    // Holds the code by reference, so the vector must outlive the reader.
    explicit ReferenceLz(const Bytes& code) : code_(code) {}

    bool damaged() const { return damaged_; }

    // Refills only when fewer than count bits are held, placing two bytes as a little-endian word
    // above the held bits; callers ask for at most 5 bits, so one refill always suffices. With one
    // byte left the high byte reads as zero and position_ moves past the end, so the next byte()
    // marks the stream damaged.
    std::uint32_t bits(unsigned count) {
        if (held_ < count) {
            // Running out sets damaged_ and yields 0; callers check damaged() afterwards rather
            // than after each value.
            if (position_ >= code_.size()) {
                damaged_ = true;
                return 0;
            }
            const std::uint32_t second = position_ + 1 < code_.size() ? code_[position_ + 1] : 0;
            buffer_ |= (code_[position_] | second << 8) << held_;
            held_ += 16;
            position_ += 2;
        }
        const std::uint32_t value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        held_ -= count;
        return value;
    }

    std::uint32_t byte() {
        if (position_ >= code_.size()) {
            damaged_ = true;
            return 0;
        }
        return code_[position_++];
    }

  private:
    const Bytes& code_;
    // position_ is the next unread code byte; buffer_ holds held_ unused flag bits, lowest first;
    // damaged_ stays set once any read runs out.
    std::size_t position_ = 0;
    std::uint32_t buffer_ = 0;
    unsigned held_ = 0;
    bool damaged_ = false;
};

// The result a code calls for and, when it decodes, the bytes it gives.
Decoded reference_decode(const Bytes& code, std::uint32_t size) {
    ReferenceLz in(code);
    // The output starts zero-filled, so an end code leaves the rest of it at zero.
    Decoded decoded{1, Bytes(size, 0)};
    std::size_t written = 0;
    // Each round reads one flag bit: 1 for a literal byte, otherwise a match.
    while (written < size) {
        const std::uint32_t literal = in.bits(1);
        if (literal == 1) {
            decoded.output[written++] = static_cast<std::uint8_t>(in.byte());
            if (in.damaged()) {
                return {0, {}};
            }
            continue;
        }
        std::uint32_t length = 2;
        std::uint32_t distance = 0;
        // bits(1) is read first either way, so the pair bit is always consumed; with fewer than
        // two output bytes left even a 0 falls through to the long-match form.
        if (in.bits(1) == 0 && size - written >= 2) {
            if (in.bits(1) == 1) {
                const std::uint32_t high = in.bits(3);
                // Far pair: high 2 and byte 5 give 2*256+5+256 = 773.
                distance = high * 256 + in.byte() + 256;
            } else {
                distance = in.byte();
                // A near distance of 0 is the end code only if its byte was there; a missing byte
                // also reads as 0 and must fail instead.
                if (distance == 0 && !in.damaged()) {
                    return decoded; // the end code
                }
            }
        } else {
            const std::uint32_t far = in.bits(1);
            // Two bits give 3 to 6; 6 takes two more bits for 6 to 9, and 9 later adds a whole
            // byte.
            length = in.bits(2) + 3;
            if (length == 6) {
                length += in.bits(2);
            }
            if (far == 1) {
                // Lengths below 6 use four high bits and longer ones five, so far long distances
                // reach 4351 and 8447.
                const std::uint32_t high = in.bits(length < 6 ? 4 : 5);
                distance = high * 256 + in.byte() + 256;
            } else {
                distance = in.byte();
            }
            if (length == 9) {
                length += in.byte();
            }
        }
        // A distance may equal the bytes written (copying zero-filled bytes at 0) but not exceed
        // it.
        if (in.damaged() || distance > written) {
            return {0, {}};
        }
        // The copy stops at the output size, so a match at the end is cut short, not rejected.
        for (std::uint32_t i = 0; i < length && written < size; ++i, ++written) {
            decoded.output[written] = decoded.output[written - distance];
        }
    }
    return decoded;
}

TEST(LzDecode, DamagedStreamsGiveTheResultTheirCodeCallsFor) {
    // Random bytes, and valid streams of repetitive data with a few bytes
    // changed, some of them cut short.
    std::mt19937 random(5);
    int decodes = 0;
    int failures = 0;
    // Even rounds decode random code into a random size; odd rounds compress data limited to four
    // byte values, overwrite up to two bytes and, one time in four, drop one or two from the end.
    for (int i = 0; i < 3000; ++i) {
        Bytes code = random_bytes(random() % 64, static_cast<std::uint32_t>(random()));
        std::uint32_t size = random() % 300;
        if (i % 2 == 1) {
            Bytes data = random_bytes(random() % 200, static_cast<std::uint32_t>(random()));
            for (auto& byte : data) {
                byte &= 3;
            }
            code = lz_compress(data);
            for (int change = random() % 3; change > 0 && !code.empty(); --change) {
                code[random() % code.size()] = static_cast<std::uint8_t>(random());
            }
            if (random() % 4 == 0) {
                code.resize(code.size() - std::min<std::size_t>(code.size(), 1 + random() % 2));
            }
            size = static_cast<std::uint32_t>(data.size());
        }
        // The trace prints the code and size so a mismatch can be replayed.
        SCOPED_TRACE(testing::PrintToString(code) + " into " + std::to_string(size));
        const Decoded expected = reference_decode(code, size);
        const Decoded decoded = decode(code, size);
        // Output is compared only on success, since the reference gives no bytes on failure.
        ASSERT_EQ(decoded.result, expected.result);
        if (expected.result == 1) {
            ASSERT_EQ(decoded.output, expected.output);
        }
        (expected.result == 1 ? decodes : failures) += 1;
    }
    // Both outcomes must be common, or the streams test little.
    EXPECT_GT(decodes, 300);
    EXPECT_GT(failures, 300);
}

// A null code or output fails when its size is nonzero; with both sizes zero nothing is read or
// written and the decode succeeds.
TEST(LzDecode, NullBuffersFailUnlessNothingIsWanted) {
    std::uint8_t output[4] = {};
    const std::uint8_t code[] = {0x01, 0x00, 0x41};
    EXPECT_EQ(clip3LzDecode(nullptr, 3, output, 4), 0);
    EXPECT_EQ(clip3LzDecode(code, 3, nullptr, 4), 0);
    EXPECT_EQ(clip3LzDecode(nullptr, 0, nullptr, 0), 1);
}

} // namespace
