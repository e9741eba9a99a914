#pragma once

#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <array>
#include <cstdint>
#include <vector>

// A plain, unoptimised statement of the conversion a table object performs,
// step by step as the conversion is defined (per-axis cell search, the
// six-way tetrahedron choice, floored fixed-point weights). Tests compare the
// library's kernels with it bit for bit.

using Csc1Triple = std::array<std::uint32_t, 3>;

struct Csc1ReferenceTable {
    bool precision_14_bit = false;
    unsigned n = 0;
    std::array<std::vector<std::uint32_t>, 3> nodes; // at working precision
    std::vector<Csc1Triple> grid;                    // at working precision
};

// The table as the object holds it: content reduced to the working precision
// the way its encoding stores and reduces it.
Csc1ReferenceTable csc1_reference_table(const Csc1TableContent& content, bool precision_14_bit);

// Interpolated working values for working inputs (no white step).
Csc1Triple csc1_literal_interpolate(const Csc1ReferenceTable& table, const Csc1Triple& c);

// The output samples of one pixel: input samples of 8 or 16 bits reduced to
// the working precision, paper white taken from the last grid node, and the
// results widened or narrowed to the output width.
Csc1Triple csc1_literal_pixel(const Csc1ReferenceTable& table, const Csc1Triple& samples,
                              bool wide_in, bool wide_out);
