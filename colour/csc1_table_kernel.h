#pragma once

#include "colour/csc1_object_head.h"
#include "colour/csc1_pixel_io.h"

#include <algorithm>
#include <cstdint>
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
    static constexpr std::uint32_t maximum = Precision14 ? 16383 : 255;
    static constexpr unsigned fraction_shift = Precision14 ? 12 : 9;
    static constexpr unsigned result_shift = Precision14 ? 10 : 7;
};

template <typename Element> struct Csc1Axis {
    const Element* nodes;
    const std::uint8_t* cell_index;
    const std::uint32_t* reciprocal;
    std::uint32_t first;
    std::uint32_t last;
};

template <typename Element>
Csc1Axis<Element> csc1_axis(const Csc1Head& head, const std::uint8_t* object, unsigned a) noexcept {
    const auto* nodes = reinterpret_cast<const Element*>(object + head.node_offset[a]);
    return {nodes, object + head.index_offset[a],
            reinterpret_cast<const std::uint32_t*>(object + head.reciprocal_offset[a]), nodes[0],
            nodes[head.grid_points - 1]};
}

template <typename In, bool Precision14, typename Out, std::uint32_t Layout>
void csc1_table_row(const Csc1Head& head, const std::uint8_t* object, const void* in,
                    const std::uint8_t* mask, std::uint32_t count, void* out) noexcept {
    using P = Csc1Precision<Precision14>;
    using Element = typename P::Element;
    const Csc1Axis<Element> axis[3] = {csc1_axis<Element>(head, object, 0),
                                       csc1_axis<Element>(head, object, 1),
                                       csc1_axis<Element>(head, object, 2)};
    const auto* grid = reinterpret_cast<const Element*>(object + head.grid_offset);
    const std::uint32_t n = head.grid_points;
    const std::uint32_t step0 = 4 * n * n;
    const std::uint32_t step1 = 4 * n;
    const std::uint32_t step2 = 4;
    const std::uint32_t far_corner = step0 + step1 + step2;
    // Indexed by (p0 >= p1) | (p1 >= p2) << 1 | (p0 >= p2) << 2; codes 3 and 4
    // cannot occur and take the tetrahedron the plain comparison chain gives.
    const std::uint32_t first_vertex[8] = {step2, step2, step1, step0, step1, step0, step1, step0};
    const std::uint32_t second_vertex[8] = {step1 + step2, step0 + step2, step1 + step2,
                                            step0 + step1, step0 + step1, step0 + step2,
                                            step0 + step1, step0 + step1};

    // The colour cache: an impossible triple, so the first pixel misses.
    std::uint32_t previous[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    std::uint32_t result[3] = {0, 0, 0};

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t c[3];
        csc1_read_pixel<In, Precision14, Layout>(in, i, c);
        if (csc1_masked(mask, i)) {
            csc1_write_pixel<Out, Precision14, Layout>(out, i, 0, 0, 0);
            continue;
        }
        if (c[0] == P::maximum && c[1] == P::maximum && c[2] == P::maximum) {
            csc1_write_samples<Out, Layout>(out, i, head.white);
            continue;
        }
        if (c[0] != previous[0] || c[1] != previous[1] || c[2] != previous[2]) {
            previous[0] = c[0];
            previous[1] = c[1];
            previous[2] = c[2];
            std::uint32_t cell[3];
            std::uint32_t product[3];
            for (unsigned a = 0; a < 3; ++a) {
                // Inputs outside the node span take the nearest edge of the
                // grid instead of extrapolating.
                const std::uint32_t v = std::clamp(c[a], axis[a].first, axis[a].last);
                cell[a] = axis[a].cell_index[v];
                product[a] = (v - axis[a].nodes[cell[a]]) * axis[a].reciprocal[cell[a]];
            }
            const unsigned code = unsigned{product[0] >= product[1]} |
                                  unsigned{product[1] >= product[2]} << 1 |
                                  unsigned{product[0] >= product[2]} << 2;
            const std::int32_t f0 = static_cast<std::int32_t>(product[0] >> P::fraction_shift);
            const std::int32_t f1 = static_cast<std::int32_t>(product[1] >> P::fraction_shift);
            const std::int32_t f2 = static_cast<std::int32_t>(product[2] >> P::fraction_shift);
            const std::int32_t f_max = std::max(f0, std::max(f1, f2));
            const std::int32_t f_min = std::min(f0, std::min(f1, f2));
            const std::int32_t f_mid = f0 + f1 + f2 - f_max - f_min;
            const Element* v000 = grid + 4 * ((cell[0] * n + cell[1]) * n + cell[2]);
            const Element* va = v000 + first_vertex[code];
            const Element* vb = v000 + second_vertex[code];
            const Element* v111 = v000 + far_corner;
            for (unsigned ch = 0; ch < 3; ++ch) {
                const std::int32_t base = v000[ch];
                const std::int32_t a = va[ch];
                const std::int32_t b = vb[ch];
                const std::int32_t sum =
                    (a - base) * f_max + (b - a) * f_mid + (v111[ch] - b) * f_min;
                result[ch] = static_cast<std::uint16_t>(base + (sum >> P::result_shift));
            }
        }
        csc1_write_pixel<Out, Precision14, Layout>(out, i, result[0], result[1], result[2]);
    }
}
