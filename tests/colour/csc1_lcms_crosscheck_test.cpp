#include "tests/colour/csc1_test_object.h"
#include "tests/colour/csc1_test_rows.h"
#include "tests/support/colour/csc1_lcms_pipeline.h"
#include "tests/support/colour/csc1_literal_reference.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <random>

// The kernels against Little CMS's tetrahedral interpolation on the same
// grid. Little CMS rounds where the kernels floor, and uses 16-bit fractions
// where the kernels use 7 or 10 bits, so results agree within a level or so;
// at 8-bit precision the flooring shows as a mean half a level low, which also
// guards against the floor being "improved" into rounding.

namespace {

struct Difference {
    double sum = 0;
    long count = 0;
    long worst = 0;
    std::size_t worst_sample = 0;

    void add(long diff, std::size_t sample) {
        sum += static_cast<double>(diff);
        ++count;
        if (std::labs(diff) > std::labs(worst)) {
            worst = diff;
            worst_sample = sample;
        }
    }
    double mean() const { return sum / static_cast<double>(count); }
};

// The largest step between neighbouring grid nodes, in 16-bit units.
long steepest_step(const Csc1ReferenceTable& table) {
    const unsigned n = table.n;
    long steepest = 0;
    for (unsigned k = 0; k < table.grid.size(); ++k) {
        for (unsigned stride : {n * n, n, 1u}) {
            if (k + stride >= table.grid.size()) {
                continue;
            }
            for (unsigned c = 0; c < 3; ++c) {
                const long step = std::labs(static_cast<long>(table.grid[k + stride][c]) -
                                            static_cast<long>(table.grid[k][c]));
                steepest = std::max(steepest, step * (table.precision_14_bit ? 4 : 257));
            }
        }
    }
    return steepest;
}

// Input samples: random ones, plus the levels at and next to every node
// position, where cells change.
std::vector<std::uint32_t> input_samples(const Csc1ReferenceTable& table, bool wide_in,
                                         std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::uint32_t sample_max = wide_in ? 0xFFFF : 0xFF;
    std::vector<std::uint32_t> in;
    for (int i = 0; i < 3 * 8000; ++i) {
        in.push_back(random() % (sample_max + 1));
    }
    std::vector<std::uint32_t> special[3];
    for (unsigned a = 0; a < 3; ++a) {
        for (std::uint32_t node : table.nodes[a]) {
            for (int delta : {-1, 0, 1}) {
                // A working level back to an input sample that reduces to it.
                const std::int64_t level = static_cast<std::int64_t>(node) + delta;
                if (level < 0 || level > (table.precision_14_bit ? 16383 : 255)) {
                    continue;
                }
                const auto v = static_cast<std::uint32_t>(level);
                special[a].push_back(wide_in                  ? v << 2 | (random() & 3)
                                     : table.precision_14_bit ? v >> 6
                                                              : v);
            }
        }
    }
    for (int i = 0; i < 2500; ++i) {
        for (unsigned a = 0; a < 3; ++a) {
            in.push_back(special[a][random() % special[a].size()]);
        }
    }
    return in;
}

std::uint32_t working_of(std::uint32_t sample, bool wide_in, bool fine) {
    if (wide_in) {
        return sample >> 2;
    }
    return fine ? (sample << 6 | sample >> 2) : sample;
}

// Converts samples of every kind of input with the object and through the
// pipeline, and checks the differences against the tolerance of the depth.
void check_depth(const Csc1ReferenceTable& table, cmsPipeline* pipeline,
                 const std::vector<std::uint8_t>& encoded, const Csc1Depth& depth, bool smooth,
                 const std::string& grid_name) {
    const bool fine = table.precision_14_bit;
    Csc1TestObject object(encoded, depth.flags);
    ASSERT_TRUE(object.ok());
    const auto in = input_samples(table, depth.wide_in, table.n);
    const auto pixels = static_cast<std::uint32_t>(in.size() / 3);
    const auto out = csc1_convert_samples(object.get(), depth.wide_in, depth.wide_out, in, nullptr,
                                          pixels, in.size());
    Difference difference;
    for (std::uint32_t i = 0; i < pixels; ++i) {
        cmsUInt16Number in16[3];
        cmsUInt16Number out16[3];
        for (unsigned a = 0; a < 3; ++a) {
            in16[a] = csc1_working_to_16(table, working_of(in[3 * i + a], depth.wide_in, fine));
        }
        cmsPipelineEval16(in16, out16, pipeline);
        for (unsigned c = 0; c < 3; ++c) {
            const std::uint32_t reference = depth.wide_out ? out16[c] : csc1_lcms_16_to_8(out16[c]);
            difference.add(static_cast<long>(out[3 * i + c]) - static_cast<long>(reference),
                           3 * i + c);
        }
    }
    // 16-bit output shows the kernel's 10-bit fractions: each of the three
    // axes may lose up to 1/1024 of its step.
    const long limit = depth.wide_out   ? 3 * steepest_step(table) / 1024 + 8
                       : fine || smooth ? 1
                                        : 6;
    const std::size_t worst = difference.worst_sample;
    EXPECT_LE(std::labs(difference.worst), limit)
        << depth.name << ' ' << grid_name << ", worst at in (" << in[worst / 3 * 3] << ", "
        << in[worst / 3 * 3 + 1] << ", " << in[worst / 3 * 3 + 2] << ") channel " << worst % 3
        << ": kernel " << out[worst] << ", off by " << difference.worst;
    if (!fine) {
        EXPECT_GE(difference.mean(), -0.65) << depth.name << ' ' << grid_name;
        EXPECT_LE(difference.mean(), -0.35) << depth.name << ' ' << grid_name;
    }
}

TEST(Csc1LcmsCrossCheck, KernelsAgreeWithLittleCmsTetrahedralInterpolation) {
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    ASSERT_NE(context, nullptr);
    for (unsigned n : {9u, 16u, 17u, 33u}) {
        for (bool uneven : {false, true}) {
            for (Csc1GridKind kind : {Csc1GridKind::smooth, Csc1GridKind::random}) {
                const bool smooth = kind == Csc1GridKind::smooth;
                const std::string grid_name = "N " + std::to_string(n) +
                                              (uneven ? " uneven" : " uniform") +
                                              (smooth ? " smooth" : " random");
                const Csc1TableContent content = csc1_make_content(n, uneven, kind, n);
                const auto encoded = csc1_encode_table(content);
                for (bool fine : {false, true}) {
                    const Csc1ReferenceTable table = csc1_reference_table(content, fine);
                    cmsPipeline* pipeline = csc1_lcms_pipeline(context, table);
                    ASSERT_NE(pipeline, nullptr);
                    for (const Csc1Depth& depth : csc1_depths) {
                        if (((depth.flags & 4) != 0) == fine) {
                            check_depth(table, pipeline, encoded, depth, smooth, grid_name);
                        }
                    }
                    cmsPipelineFree(pipeline);
                }
            }
        }
    }
    cmsDeleteContext(context);
}

} // namespace
