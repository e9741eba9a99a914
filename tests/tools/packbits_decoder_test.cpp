/*
 * Checks the PackBits decoder in three ways: hand-made records against the bytes they must give,
 * records cut short that the size pass must refuse, and random rows that libtiff encodes and this
 * decoder must turn back into the same rows. decode calls packbits_decoded_size first and
 * packbits_decode only after it succeeds, into a buffer of exactly that size, so every case goes
 * through both calls in that order.
 */
#include "tools/jobcheck/decoder/packbits_decoder.h"

#include "tests/support/job_output/memory_tiff.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> decode(const Bytes& data) {
    const std::optional<std::size_t> size = jobcheck::packbits_decoded_size(data);
    if (!size) {
        return std::nullopt;
    }
    // The size pass has already checked every record, so the buffer fits the decoded bytes
    // exactly.
    Bytes decoded(*size);
    jobcheck::packbits_decode(data, decoded);
    return decoded;
}

Bytes repeated(std::size_t count, std::uint8_t byte) {
    return Bytes(count, byte);
}

Bytes counting(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

struct DecodeCase {
    const char* what;
    Bytes encoded;
    Bytes decoded;
};

// As the cases read: a header of 0 to 127 copies that many bytes plus one, a header of 0x81 to
// 0xFF repeats the next byte 257 minus the header times (0xFE gives 3, 0xFC gives 5, 0x81 gives
// 128), and 0x80 gives nothing. For example, 200 equal bytes are 0x81 (128) then 0xB9 (257 - 185 =
// 72).
TEST(PackBitsDecoder, DecodesLiteralRepeatAndEmptyRecords) {
    const std::vector<DecodeCase> cases = {
        {"run of three then a literal", {0xFE, 0x41, 0x00, 0x42}, {0x41, 0x41, 0x41, 0x42}},
        {"literal, run, literal",
         {0x00, 0x41, 0xFE, 0x42, 0x00, 0x43},
         {0x41, 0x42, 0x42, 0x42, 0x43}},
        {"run of two kept literal", {0x02, 0x41, 0x41, 0x42}, {0x41, 0x41, 0x42}},
        {"run of two as a repeat record", {0xFF, 0x41}, {0x41, 0x41}},
        {"five zero bytes", {0xFC, 0x00}, repeated(5, 0x00)},
        {"200 equal bytes", {0x81, 0x33, 0xB9, 0x33}, repeated(200, 0x33)},
        {"130 bytes FF", {0x81, 0xFF, 0x01, 0xFF, 0xFF}, repeated(130, 0xFF)},
        {"130 distinct bytes", join({{0x7F}, counting(128), {0x01, 128, 129}}), counting(130)},
        {"mixed runs",
         {0x00, 0x10, 0xFC, 0x20, 0x01, 0x30, 0x30},
         {0x10, 0x20, 0x20, 0x20, 0x20, 0x20, 0x30, 0x30}},
        {"0x80 stands for nothing", {0x80, 0x00, 0x41, 0x80}, {0x41}},
        {"no records", {}, {}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(decode(c.encoded), c.decoded) << c.what;
    }
}

// Each case ends inside a record; the size pass must return nullopt before anything is decoded.
// For example, in 0x00 0x41 0xFE the last header repeats a byte that never comes.
TEST(PackBitsDecoder, RefusesRecordsCutShort) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"literal one byte short", {0x02, 0x41, 0x41}},
        {"repeat without its byte", {0x00, 0x41, 0xFE}},
        {"literal of 128 with 127 bytes", join({{0x7F}, counting(127)})},
        {"literal header alone", {0x05}},
    };
    for (const auto& [what, encoded] : cases) {
        EXPECT_EQ(jobcheck::packbits_decoded_size(encoded), std::nullopt) << what;
    }
}

// Rows that mix runs of every length with noise, so that every record kind
// and length boundary shows up.
Bytes mixed_row(std::mt19937& random, std::size_t width) {
    Bytes row;
    std::uniform_int_distribution<int> length(1, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> alphabet(0, 2);
    // The first draw of the alphabet chooses between one repeated byte and noise; a second draw
    // chooses between noise of two values, which makes many short runs, and noise of all 256.
    while (row.size() < width) {
        // Lengths up to 300 cross the 128-byte limit of one record, and the cut makes the row
        // exactly width bytes long.
        const std::size_t run = std::min<std::size_t>(length(random), width - row.size());
        if (alphabet(random) == 0) {
            row.insert(row.end(), run, static_cast<std::uint8_t>(byte(random)));
        } else {
            const int kinds = alphabet(random) == 1 ? 2 : 256;
            for (std::size_t i = 0; i < run; ++i) {
                row.push_back(static_cast<std::uint8_t>(byte(random) % kinds));
            }
        }
    }
    return row;
}

// libtiff's PackBits encoder, an implementation written apart from this
// decoder, makes the data: every row as one strip of an 8-bit grey image.
std::vector<Bytes> encode_with_libtiff(const std::vector<Bytes>& rows, std::size_t width) {
    memory_tiff::MemoryFile file;
    TIFF* out = file.open("w");
    EXPECT_NE(out, nullptr);
    memory_tiff::set_grey_packbits_fields(out, static_cast<std::uint32_t>(width),
                                          static_cast<std::uint32_t>(rows.size()), 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Copied because TIFFWriteEncodedStrip takes a non-const buffer.
        Bytes row = rows[r];
        EXPECT_GE(TIFFWriteEncodedStrip(out, static_cast<std::uint32_t>(r), row.data(),
                                        static_cast<tmsize_t>(row.size())),
                  0);
    }
    // Closing writes the file out, so it can be opened again for reading.
    TIFFClose(out);

    std::vector<Bytes> encoded;
    TIFF* in = file.open("r");
    EXPECT_NE(in, nullptr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The raw strip size is the encoded size, so each strip is read whole without decoding.
        Bytes strip(static_cast<std::size_t>(TIFFRawStripSize(in, static_cast<std::uint32_t>(r))));
        EXPECT_EQ(TIFFReadRawStrip(in, static_cast<std::uint32_t>(r), strip.data(),
                                   static_cast<tmsize_t>(strip.size())),
                  static_cast<tmsize_t>(strip.size()));
        encoded.push_back(strip);
    }
    TIFFClose(in);
    return encoded;
}

TEST(PackBitsDecoder, DecodesWhatLibtiffEncodes) {
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 random(20240501);
    // Widths on each side of 128 reach the limit of one record.
    for (const std::size_t width : {1u, 2u, 127u, 128u, 129u, 300u, 4000u}) {
        std::vector<Bytes> rows;
        for (int r = 0; r < 24; ++r) {
            rows.push_back(mixed_row(random, width));
        }
        const std::vector<Bytes> encoded = encode_with_libtiff(rows, width);
        ASSERT_EQ(encoded.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(decode(encoded[r]), rows[r]) << "width " << width << ", row " << r;
        }
    }
}

} // namespace
