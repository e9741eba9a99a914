/*
 * Checks a PackBits-style run-length encoder byte for byte and at scale. Each record starts with a
 * header byte: 0x00 to 0x7F copies the next header+1 bytes, and 0x81 to 0xFF repeats the next byte
 * 257-header times. A table of fixed inputs pins the exact records, and a second test pins the
 * output-size bound and the refusals. A seeded random test checks each row's records with
 * walk_records and its size against the bound. It then decodes whole batches through libtiff via
 * memory_tiff::decode_rows, with libtiff's messages captured by collect_libtiff_message.
 */
#include "job_output/vralg_packbits.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/support/job_output/memory_tiff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using job_output_test::bytes_of;

// Sizes the buffer to VRALG_PackBitsMaxSize, so a negative return here means the encoder refused a
// buffer of exactly its own bound. Such a failure is reported and yields an empty string, so the
// comparing test also fails instead of building a string of negative length.
std::string pack(const std::string& input) {
    std::vector<std::uint8_t> output(
        VRALG_PackBitsMaxSize(static_cast<std::int32_t>(input.size())));
    const std::int32_t written =
        VRALG_PackBits(reinterpret_cast<const std::uint8_t*>(input.data()),
                       static_cast<std::int32_t>(input.size()), output.data(), output.size());
    EXPECT_GE(written, 0);
    return std::string(reinterpret_cast<const char*>(output.data()),
                       static_cast<std::size_t>(written < 0 ? 0 : written));
}

// k bytes, each different from the one before, none equal to 0xAA or 0x55.
std::string alternating(std::size_t k) {
    std::string bytes;
    for (std::size_t i = 0; i < k; ++i) {
        bytes.push_back(static_cast<char>(i % 2 == 0 ? 0x10 : 0x20));
    }
    return bytes;
}

struct PackCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Reading the expected bytes: 0xFE repeats three, 0xFC five and 0x81 128. So "200 equal" is 128
// then 0xB9, 257-185 = 72, and 128 + 72 = 200. A run of only two stays inside a literal, as in
// "run of two stays literal" and the 0x01 tail of "130 of 0xFF".
TEST(PackBits, EncodesTheRecordsExactly) {
    const std::string d126 = alternating(126);
    const std::string d125 = alternating(125);
    const std::string d127 = alternating(127);
    std::string distinct130;
    for (int i = 0; i < 130; ++i) {
        distinct130.push_back(static_cast<char>(i));
    }
    // The last cases put 125 to 127 alternating bytes before a run of 0xAA, so the literal hits
    // its 128-byte limit at different points of the run. In "127 then four", one 0xAA completes
    // the literal (0x7F) and the other three become 0xFE 0xAA.
    const PackCase cases[] = {
        {"run then literal", bytes_of({0x41, 0x41, 0x41, 0x42}),
         bytes_of({0xFE, 0x41, 0x00, 0x42})},
        {"literal run literal", bytes_of({0x41, 0x42, 0x42, 0x42, 0x43}),
         bytes_of({0x00, 0x41, 0xFE, 0x42, 0x00, 0x43})},
        {"run of two stays literal", bytes_of({0x41, 0x41, 0x42}),
         bytes_of({0x02, 0x41, 0x41, 0x42})},
        {"five zeros", std::string(5, '\0'), bytes_of({0xFC, 0x00})},
        {"200 equal", std::string(200, 'x'), bytes_of({0x81, 'x', 0xB9, 'x'})},
        {"130 of 0xFF", std::string(130, '\xFF'), bytes_of({0x81, 0xFF, 0x01, 0xFF, 0xFF})},
        {"130 distinct", distinct130,
         bytes_of({0x7F}) + distinct130.substr(0, 128) + bytes_of({0x01}) +
             distinct130.substr(128)},
        {"literal run pair", bytes_of({0x10, 0x20, 0x20, 0x20, 0x20, 0x20, 0x30, 0x30}),
         bytes_of({0x00, 0x10, 0xFC, 0x20, 0x01, 0x30, 0x30})},
        // The pending bytes reach 128 ending in a run of two: one literal.
        {"126 then five", d126 + std::string(5, '\xAA'),
         bytes_of({0x7F}) + d126 + bytes_of({0xAA, 0xAA, 0xFE, 0xAA})},
        // They reach 128 ending in a run of three: literal and repeat.
        {"125 then three", d125 + std::string(3, '\xAA') + "\x55",
         bytes_of({0x7C}) + d125 + bytes_of({0xFE, 0xAA, 0x00, 0x55})},
        {"127 then four", d127 + std::string(4, '\xAA'),
         bytes_of({0x7F}) + d127 + bytes_of({0xAA, 0xFE, 0xAA})},
        {"single byte", "\x07", bytes_of({0x00, 0x07})},
        {"empty", "", ""},
    };
    for (const PackCase& test : cases) {
        EXPECT_EQ(pack(test.input), test.expected) << test.name;
    }
}

// The bound is n + ceil(n / 128), one header per 128-byte literal: 1 gives 2, 128 gives 129, and
// 129 gives 129 + 2 = 131. Zero and negative counts give 0.
TEST(PackBits, RefusesTooSmallOutputAndWritesNothingForNoInput) {
    EXPECT_EQ(VRALG_PackBitsMaxSize(0), 0u);
    EXPECT_EQ(VRALG_PackBitsMaxSize(-5), 0u);
    EXPECT_EQ(VRALG_PackBitsMaxSize(1), 2u);
    EXPECT_EQ(VRALG_PackBitsMaxSize(128), 129u);
    EXPECT_EQ(VRALG_PackBitsMaxSize(129), 131u);

    const std::uint8_t input[3] = {1, 1, 1};
    std::uint8_t output[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Three equal bytes need only 2, but the bound is the worst case, 4.
    EXPECT_EQ(VRALG_PackBits(input, 3, output, 3), -1);
    // The refused call left the output untouched, as the 0xEE fill shows.
    EXPECT_EQ(output[0], 0xEE);
    EXPECT_EQ(VRALG_PackBits(input, 0, output, 0), 0);
    // A negative count is treated like zero: nothing is written and 0 is returned, not an error.
    EXPECT_EQ(VRALG_PackBits(input, -1, output, sizeof output), 0);
    EXPECT_EQ(output[0], 0xEE);
    // With capacity at the bound of 4, the same input packs to the two bytes 0xFE 0x01.
    EXPECT_EQ(VRALG_PackBits(input, 3, output, 4), 2);
}

// Walks the records without expanding them: false on a header byte the
// encoder must never write (0x80, or 0xFF, a run of two) or a record cut
// short; otherwise the number of bytes the records expand to.
bool walk_records(const std::string& encoded, std::size_t& expanded) {
    expanded = 0;
    std::size_t position = 0;
    while (position < encoded.size()) {
        const auto header = static_cast<std::uint8_t>(encoded[position++]);
        if (header == 0x80 || header == 0xFF) {
            return false;
        }
        // A literal carries header+1 bytes and a repeat a single byte; for example, header 0x05
        // needs six more bytes and header 0xFE one.
        const std::size_t payload = header < 0x80 ? header + 1u : 1u;
        if (position + payload > encoded.size()) {
            return false;
        }
        // A repeat expands to 257-header bytes, so 0xFE gives 3 and 0x81 gives 128.
        expanded += header < 0x80 ? header + 1u : 257u - header;
        position += payload;
    }
    return true;
}

// Shared by the handler and the random test, which clears it before decoding and expects it empty
// afterwards.
std::string libtiff_messages;

void collect_libtiff_message(const char* module, const char* format, va_list arguments) {
    char text[512];
    // vsnprintf cuts the message to 511 characters, keeping the terminator in the 512-byte buffer.
    std::vsnprintf(text, sizeof text, format, arguments);
    libtiff_messages += std::string(module != nullptr ? module : "") + ": " + text + "\n";
}

// A row of runs: values from an alphabet of 2, 4 or 256 values, runs of 1 to
// max_run bytes.
std::string random_row(std::mt19937& generator, std::size_t length) {
    static const unsigned alphabets[] = {2, 4, 256};
    static const unsigned max_runs[] = {1, 2, 3, 8, 300};
    // The alphabet and run limit are drawn once per row, so each row has one of each. With a limit
    // of 1, runs arise only when neighbouring draws happen to be equal.
    const unsigned alphabet = alphabets[generator() % 3];
    const unsigned max_run = max_runs[generator() % 5];
    std::string row;
    while (row.size() < length) {
        // Values are spaced evenly over the byte range: with an alphabet of 4 they are 0, 64, 128
        // and 192.
        const auto value = static_cast<char>(generator() % alphabet * (256 / alphabet));
        // The last run is clamped so the row ends at exactly length bytes.
        row.append(std::min<std::size_t>(1 + generator() % max_run, length - row.size()), value);
    }
    return row;
}

TEST(PackBits, RandomRowsDecodeThroughLibtiffWithinTheBound) {
    const TIFFErrorHandler old_warning = TIFFSetWarningHandler(collect_libtiff_message);
    const TIFFErrorHandler old_error = TIFFSetErrorHandler(collect_libtiff_message);
    libtiff_messages.clear();

    // A fixed seed means every run draws the same rows, so a reported batch number can be
    // reproduced.
    std::mt19937 generator(20240501);
    constexpr int batches = 100;
    constexpr int rows_per_batch = 100;
    for (int batch = 0; batch < batches; ++batch) {
        // One length per batch, since all rows of a batch are decoded with the single width passed
        // to decode_rows.
        const auto length = static_cast<std::uint32_t>(1 + generator() % 1200);
        std::vector<std::string> rows;
        std::vector<std::string> encoded;
        for (int i = 0; i < rows_per_batch; ++i) {
            rows.push_back(random_row(generator, length));
            encoded.push_back(pack(rows.back()));
            std::size_t expanded = 0;
            ASSERT_TRUE(walk_records(encoded.back(), expanded)) << "batch " << batch;
            ASSERT_EQ(expanded, length);
            // This is the same bound as VRALG_PackBitsMaxSize: length 1200 allows 1200 + 10 = 1210
            // bytes.
            ASSERT_LE(encoded.back().size(), length + (length + 127) / 128);
        }
        // The rows are compared one by one afterwards, so a mismatch names its batch and row.
        const std::vector<std::string> decoded = memory_tiff::decode_rows(encoded, length);
        ASSERT_EQ(decoded.size(), rows.size());
        for (int i = 0; i < rows_per_batch; ++i) {
            ASSERT_EQ(decoded[i], rows[i]) << "batch " << batch << " row " << i;
        }
    }
    // Any libtiff warning or error during decoding fails the test, even when every row matched.
    EXPECT_EQ(libtiff_messages, "");

    TIFFSetWarningHandler(old_warning);
    TIFFSetErrorHandler(old_error);
}

} // namespace
