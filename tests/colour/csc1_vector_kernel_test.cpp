/*
 * Compares the vector row kernel from csc1_vector_table_kernel with the plain csc1_table_row
 * kernel for 8-bit RGB rows at both working precisions. Both are called directly on the head read
 * from the same conversion object and must write identical bytes. Rows mix generated kinds with
 * seeded composed rows and are cut to lengths that leave each kind of tail after whole blocks. The
 * test is skipped when csc1_vector_table_kernel returns null.
 */
#include "colour/csc1_table_kernel.h"
#include "colour/csc1_vector_kernel.h"
#include "tests/colour/csc1_test_object.h"
#include "tests/support/colour/csc1_row_patterns.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// A row of blocks of eight pixels and odd pieces, shifted against the
// block grid: paper white, one colour, one colour again after something
// else, two colours meeting, near-white and random pixels.
std::vector<std::uint8_t> composed_row(std::uint32_t seed) {
    // A fixed seed makes each composed row the same on every run.
    std::mt19937 random(seed);
    // Zero to four leading white pixels shift everything after them against the block grid.
    std::vector<std::uint8_t> row(3 * (random() % 5), 255);
    const std::uint8_t colour[3] = {40, 200, 90};
    // Segments are appended until 600 pixels are reached; the last segment may overshoot by up to
    // 19.
    while (row.size() < 3 * 600) {
        const auto length = static_cast<std::uint32_t>(1 + random() % 20);
        // Kinds 0, 1 and 2 are white, the fixed colour and near-white; kinds 3 and 4 both fall to
        // random samples.
        const unsigned kind = random() % 5;
        for (std::uint32_t k = 0; k < length; ++k) {
            for (unsigned c = 0; c < 3; ++c) {
                switch (kind) {
                case 0:
                    row.push_back(255);
                    break;
                case 1:
                    row.push_back(colour[c]);
                    break;
                case 2:
                    // One channel is 254 and rotates with k, so neighbouring near-white pixels
                    // differ from white and from each other.
                    row.push_back(c == k % 3 ? 254 : 255);
                    break;
                default:
                    row.push_back(static_cast<std::uint8_t>(random()));
                    break;
                }
            }
        }
    }
    return row;
}

std::vector<std::uint8_t> convert(Csc1RowKernel kernel, Csc1TestObject& object,
                                  const std::vector<std::uint8_t>& in, std::uint32_t count) {
    const Csc1Head head = csc1_read_head(object.get());
    // The output has as many bytes as the input, three 8-bit samples per pixel, and is prefilled
    // with 0xAA.
    std::vector<std::uint8_t> out(in.size(), 0xAA);
    kernel(head, reinterpret_cast<const std::uint8_t*>(object.get()), in.data(), nullptr, count,
           out.data());
    return out;
}

TEST(Csc1VectorKernel, GivesWhatThePlainKernelGivesOnEveryRow) {
    struct Precision {
        bool fine;
        Csc1RowKernel plain;
    };
    const Precision precisions[] = {
        {false, csc1_table_row<std::uint8_t, false, std::uint8_t, csc1_layout::rgb>},
        {true, csc1_table_row<std::uint8_t, true, std::uint8_t, csc1_layout::rgb>}};
    const Csc1TableContent grids[] = {csc1_make_content(17, true, Csc1GridKind::random, 5),
                                      csc1_make_content(33, true, Csc1GridKind::smooth)};
    std::vector<std::vector<std::uint8_t>> rows;
    for (const Csc1RowKind kind :
         {Csc1RowKind::cad, Csc1RowKind::gradient, Csc1RowKind::photo, Csc1RowKind::random}) {
        rows.push_back(csc1_make_row(kind, 1003));
    }
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        rows.push_back(composed_row(seed));
    }
    for (const Precision& precision : precisions) {
        const Csc1RowKernel vector = csc1_vector_table_kernel(precision.fine);
        if (vector == nullptr) {
            GTEST_SKIP() << "no 32-byte integer vectors on this machine";
        }
        for (const Csc1TableContent& grid : grids) {
            // Flag 4 selects 14-bit precision, and the object is placed 3 bytes into its
            // allocation, so the kernels read it from an odd address.
            Csc1TestObject object(csc1_encode_table(grid), precision.fine ? 4 : 0, 3);
            ASSERT_TRUE(object.ok());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto pixels = static_cast<std::uint32_t>(rows[r].size() / 3);
                // Every tail length after the last whole block, and none.
                for (const std::uint32_t count : {pixels, pixels - 1, pixels - 7, 0u, 7u, 8u, 9u}) {
                    const std::vector<std::uint8_t> in(rows[r].begin(),
                                                       rows[r].begin() + 3 * count);
                    EXPECT_EQ(convert(vector, object, in, count),
                              convert(precision.plain, object, in, count))
                        << "precision 14: " << precision.fine << " row " << r << " count " << count;
                }
            }
        }
    }
}

} // namespace
