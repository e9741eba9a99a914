#pragma once

#include "colour/csc1_object_head.h"
#include "colour/csc1_pixel_io.h"
#include "colour/skip_mask.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The row kernel of a 3-D table: tetrahedral interpolation between the grid
// nodes around each pixel, specialised for the sample widths, the working
// precision and the pixel layout.
//
// The arithmetic floors everywhere (truncated reciprocals, fractions by
// shifting, an arithmetic shift of the weighted sum); the tables are made for
// exactly these results.
//
// The tetrahedron is taken from the order of the three cell products. Its
// path steps along the axis of the largest fraction first, then the middle,
// then the smallest one, so with A and B the two inner path vertices
//   r = V000 + ((VA - V000) f_max + (VB - VA) f_mid + (V111 - VB) f_min) >> s.
// Sorting the fractions with min and max and picking A and B from a table
// avoids the branch tree that mispredicts on every other pixel of busy images.

template <bool Precision14> struct Csc1Precision {
    using Element = std::conditional_t<Precision14, std::uint16_t, std::uint8_t>;
    static constexpr std::uint32_t maximum = Precision14 ? csc1_max_14_bit : csc1_max_8_bit;
    static constexpr unsigned fraction_shift = Precision14 ? 12 : 9;
    static constexpr unsigned result_shift = Precision14 ? 10 : 7;
};

// Where a working value lies along one axis: the product of its distance from
// the cell's lower node and the cell's reciprocal width, and the cell's first
// grid element along that axis.
struct Csc1AxisStep {
    std::uint32_t product;
    std::uint32_t offset;
};

template <bool Precision14> class Csc1Grid {
  public:
    using P = Csc1Precision<Precision14>;
    using Element = typename P::Element;

    Csc1Grid(const Csc1Head& head, const std::uint8_t* object) noexcept
        : grid_(reinterpret_cast<const Element*>(object + head.grid_offset)) {
        const std::uint32_t n = head.grid_points;
        const std::uint32_t stride[3] = {4 * n * n, 4 * n, 4};
        for (unsigned a = 0; a < 3; ++a) {
            Axis& axis = axis_[a];
            axis.nodes = reinterpret_cast<const Element*>(object + head.node_offset[a]);
            axis.cell_index = object + head.index_offset[a];
            axis.reciprocal =
                reinterpret_cast<const std::uint32_t*>(object + head.reciprocal_offset[a]);
            axis.first = axis.nodes[0];
            axis.last = axis.nodes[n - 1];
            axis.stride = stride[a];
        }
        // Indexed by (p0 >= p1) | (p1 >= p2) << 1 | (p0 >= p2) << 2; codes 3 and
        // 4 cannot occur and take the tetrahedron the plain comparison chain
        // gives.
        const std::uint32_t s0 = stride[0], s1 = stride[1], s2 = stride[2];
        const std::uint32_t first[8] = {s2, s2, s1, s0, s1, s0, s1, s0};
        const std::uint32_t second[8] = {s1 + s2, s0 + s2, s1 + s2, s0 + s1,
                                         s0 + s1, s0 + s2, s0 + s1, s0 + s1};
        std::copy(first, first + 8, first_vertex_);
        std::copy(second, second + 8, second_vertex_);
        far_corner_ = s0 + s1 + s2;
    }

    Csc1AxisStep locate(unsigned a, std::uint32_t working) const noexcept {
        const Axis& axis = axis_[a];
        // Inputs outside the node span take the nearest edge of the grid
        // instead of extrapolating.
        const std::uint32_t v = std::clamp(working, axis.first, axis.last);
        const std::uint32_t cell = axis.cell_index[v];
        return {(v - axis.nodes[cell]) * axis.reciprocal[cell], cell * axis.stride};
    }

    void interpolate(const Csc1AxisStep& a0, const Csc1AxisStep& a1, const Csc1AxisStep& a2,
                     std::uint32_t (&result)[3]) const noexcept {
        const unsigned code = unsigned{a0.product >= a1.product} |
                              unsigned{a1.product >= a2.product} << 1 |
                              unsigned{a0.product >= a2.product} << 2;
        const auto f0 = static_cast<std::int32_t>(a0.product >> P::fraction_shift);
        const auto f1 = static_cast<std::int32_t>(a1.product >> P::fraction_shift);
        const auto f2 = static_cast<std::int32_t>(a2.product >> P::fraction_shift);
        const std::int32_t f_max = std::max(f0, std::max(f1, f2));
        const std::int32_t f_min = std::min(f0, std::min(f1, f2));
        const std::int32_t f_mid = f0 + f1 + f2 - f_max - f_min;
        const Element* v000 = grid_ + a0.offset + a1.offset + a2.offset;
        const Element* va = v000 + first_vertex_[code];
        const Element* vb = v000 + second_vertex_[code];
        const Element* v111 = v000 + far_corner_;
        for (unsigned c = 0; c < 3; ++c) {
            const std::int32_t base = v000[c];
            const std::int32_t a = va[c];
            const std::int32_t b = vb[c];
            // base << s joins the sum unchanged by the floor, as it is a
            // whole multiple of the divisor.
            const std::int32_t sum = (base << P::result_shift) + (a - base) * f_max +
                                     (b - a) * f_mid + (v111[c] - b) * f_min;
            result[c] = static_cast<std::uint16_t>(sum >> P::result_shift);
        }
    }

    // The grid and the tetrahedron tables, for kernels that interpolate many
    // pixels at once.
    const Element* nodes() const noexcept { return grid_; }
    const std::uint32_t (&first_vertices() const noexcept)[8] { return first_vertex_; }
    const std::uint32_t (&second_vertices() const noexcept)[8] { return second_vertex_; }
    std::uint32_t far_corner() const noexcept { return far_corner_; }

  private:
    struct Axis {
        const Element* nodes;
        const std::uint8_t* cell_index;
        const std::uint32_t* reciprocal;
        std::uint32_t first;
        std::uint32_t last;
        std::uint32_t stride;
    };
    const Element* grid_;
    Axis axis_[3];
    std::uint32_t first_vertex_[8];
    std::uint32_t second_vertex_[8];
    std::uint32_t far_corner_;
};

// The axis steps of the input samples. An 8-bit sample has only 256 values,
// so a row's steps are worked out once, at its first pixel that needs one,
// and looked up after that; 16-bit samples are located pixel by pixel.
template <typename In, bool Precision14> class Csc1StepSource {
  public:
    explicit Csc1StepSource(const Csc1Grid<Precision14>& grid) noexcept : grid_(grid) {}

    // The key of a sample: what the colour cache compares. Paper white is
    // full scale on all three axes.
    static constexpr std::uint32_t white_key = Csc1Precision<Precision14>::maximum;
    static std::uint32_t key(In sample) noexcept {
        return csc1_sample_to_working<In, Precision14>(sample);
    }
    void prepare() noexcept {}
    Csc1AxisStep step(unsigned a, std::uint32_t key) const noexcept { return grid_.locate(a, key); }

  private:
    const Csc1Grid<Precision14>& grid_;
};

template <bool Precision14> class Csc1StepSource<std::uint8_t, Precision14> {
  public:
    explicit Csc1StepSource(const Csc1Grid<Precision14>& grid) noexcept : grid_(grid) {}

    static constexpr std::uint32_t white_key = 255;
    static std::uint32_t key(std::uint8_t sample) noexcept { return sample; }
    void prepare() noexcept {
        if (ready_) {
            return;
        }
        for (unsigned a = 0; a < 3; ++a) {
            for (std::uint32_t v = 0; v < 256; ++v) {
                steps_[a][v] = grid_.locate(a, csc1_sample_to_working<std::uint8_t, Precision14>(
                                                   static_cast<std::uint8_t>(v)));
            }
        }
        ready_ = true;
    }
    Csc1AxisStep step(unsigned a, std::uint32_t key) const noexcept { return steps_[a][key]; }

  private:
    const Csc1Grid<Precision14>& grid_;
    bool ready_ = false;
    Csc1AxisStep steps_[3][256];
};

// Paper white comes in long runs. After a white pixel of an 8-bit row of
// three samples per pixel and without a mask, whole blocks of white pixels are
// recognised and written at once.
template <typename In, typename Out, std::uint32_t Layout> class Csc1WhiteRuns {
  public:
    static constexpr bool enabled = sizeof(In) == 1 && Csc1Layout<Layout>::samples == 3;
    static constexpr std::uint32_t block = 8;

    explicit Csc1WhiteRuns(const std::uint16_t (&white)[3]) noexcept {
        if constexpr (enabled) {
            for (unsigned k = 0; k < block; ++k) {
                for (unsigned c = 0; c < 3; ++c) {
                    pattern_[3 * k + Csc1Layout<Layout>::position[c]] = static_cast<Out>(white[c]);
                }
            }
        }
    }

    // Writes the whole white blocks that follow pixel i; returns the last
    // pixel written.
    std::uint32_t skip(const void* in, void* out, std::uint32_t i,
                       std::uint32_t count) const noexcept {
        if constexpr (enabled) {
            const auto* bytes = static_cast<const unsigned char*>(in);
            while (count - i > block && all_white(bytes + 3 * static_cast<std::size_t>(i + 1))) {
                std::memcpy(static_cast<unsigned char*>(out) + 3 * sizeof(Out) * (i + 1), pattern_,
                            sizeof pattern_);
                i += block;
            }
        }
        return i;
    }

  private:
    static bool all_white(const unsigned char* pixels) noexcept {
        std::uint64_t word[3];
        std::memcpy(word, pixels, sizeof word);
        return (word[0] & word[1] & word[2]) == ~std::uint64_t{0};
    }
    Out pattern_[enabled ? 3 * block : 1] = {};
};

template <typename In, bool Precision14, typename Out, std::uint32_t Layout>
void csc1_table_row(const Csc1Head& head, const std::uint8_t* object, const void* in,
                    const std::uint8_t* mask, std::uint32_t count, void* out) noexcept {
    using L = Csc1Layout<Layout>;
    using Source = Csc1StepSource<In, Precision14>;
    constexpr std::uint32_t white_key = Source::white_key;
    const Csc1Grid<Precision14> grid(head, object);
    Source steps(grid);
    const Csc1WhiteRuns<In, Out, Layout> white_runs(head.white);

    // The colour cache: an impossible key triple, so the first pixel misses.
    std::uint32_t previous[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::uint32_t result[3] = {0, 0, 0};

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key[3];
        for (unsigned a = 0; a < 3; ++a) {
            key[a] = Source::key(csc1_load<In>(in, std::size_t{i} * L::samples + L::position[a]));
        }
        if (pixel_skipped(mask, i)) {
            csc1_write_pixel<Out, Precision14, Layout>(out, i, 0, 0, 0);
            continue;
        }
        if (key[0] == white_key && key[1] == white_key && key[2] == white_key) {
            csc1_write_samples<Out, Layout>(out, i, head.white);
            if (mask == nullptr) {
                i = white_runs.skip(in, out, i, count);
            }
            continue;
        }
        if (key[0] != previous[0] || key[1] != previous[1] || key[2] != previous[2]) {
            previous[0] = key[0];
            previous[1] = key[1];
            previous[2] = key[2];
            steps.prepare();
            grid.interpolate(steps.step(0, key[0]), steps.step(1, key[1]), steps.step(2, key[2]),
                             result);
        }
        csc1_write_pixel<Out, Precision14, Layout>(out, i, result[0], result[1], result[2]);
    }
}
