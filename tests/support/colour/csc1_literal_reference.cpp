/*
 * Models a colour table conversion in plain integer steps at a working precision of 8 bits, or 14
 * bits when the flag is set. csc1_reference_table reduces the encoded nodes and grid to that
 * precision and stores the flag in the table. csc1_literal_interpolate reads the flag back from
 * the table, finds each axis's cell and picks one of six tetrahedra from the order of the
 * fractions. It then adds floored, weighted edge differences to the cell's base corner.
 * csc1_literal_pixel wraps this step with conversion of the input and output widths.
 */
#include "tests/support/colour/csc1_literal_reference.h"

#include <algorithm>

namespace {

// Brings a stored sample of the given width to working precision. In 14-bit mode a narrower sample
// copies its top bits into the freed low bits, so full scale stays full scale: 10-bit 1023 gives
// 16368 | 15 = 16383, and 8-bit 255 gives 16320 | 63 = 16383.
std::uint32_t reduce(std::uint32_t stored, unsigned bits, bool precision_14_bit) {
    if (!precision_14_bit) {
        return stored >> (bits - 8);
    }
    switch (bits) {
    case 16:
        return stored >> 2;
    case 12:
        return (stored << 2) | (stored >> 10);
    case 10:
        return (stored << 4) | (stored >> 6);
    default:
        return ((stored << 6) | (stored >> 2)) & 0xFFFF;
    }
}

std::uint32_t working_maximum(bool precision_14_bit) {
    return precision_14_bit ? 16383 : 255;
}

std::uint32_t to_working(std::uint32_t sample, bool wide_in, bool precision_14_bit) {
    if (wide_in) {
        return precision_14_bit ? sample >> 2 : sample >> 8;
    }
    return precision_14_bit ? (sample << 6) | (sample >> 2) : sample;
}

// Widens or narrows a working value to 8 or 16 output bits. In 14-bit mode 16383 becomes 255
// narrow, or 65532 | 3 = 65535 wide; in 8-bit mode a wide 255 becomes 0xFFFF.
std::uint32_t to_output(std::uint32_t v, bool wide_out, bool precision_14_bit) {
    v &= 0xFFFF;
    if (!wide_out) {
        return (precision_14_bit ? v >> 6 : v) & 0xFF;
    }
    return (precision_14_bit ? (v << 2) | (v >> 12) : (v << 8) | v) & 0xFFFF;
}

// Number of node positions among 1 .. N-1 at or below v, at most N-2.
unsigned cell_of(const std::vector<std::uint32_t>& nodes, std::uint32_t v) {
    unsigned count = 0;
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        if (nodes[k] <= v) {
            ++count;
        }
    }
    // With nodes {0, 64, 128, 255}, v = 100 counts one node and lands in cell 1. v = 255 counts
    // three nodes and is clamped to cell 2, the last cell.
    return std::min<unsigned>(count, static_cast<unsigned>(nodes.size()) - 2);
}

} // namespace

Csc1ReferenceTable csc1_reference_table(const Csc1TableContent& content, bool precision_14_bit) {
    Csc1ReferenceTable table;
    table.precision_14_bit = precision_14_bit;
    table.n = content.grid_points();
    for (unsigned a = 0; a < 3; ++a) {
        for (std::uint16_t v : content.nodes[a]) {
            table.nodes[a].push_back(reduce(v, 16, precision_14_bit));
        }
    }
    const unsigned bits = csc1_encoding_bits(content.encoding);
    for (const Csc1Rgb16& node : content.grid) {
        Csc1Triple value{};
        for (unsigned c = 0; c < 3; ++c) {
            // The encoding's sample sits in the top bits of the 16-bit stored value; reduce then
            // scales it.
            value[c] = reduce(node[c] >> (16 - bits), bits, precision_14_bit);
        }
        table.grid.push_back(value);
    }
    return table;
}

Csc1Triple csc1_literal_interpolate(const Csc1ReferenceTable& table, const Csc1Triple& input) {
    const unsigned fraction_shift = table.precision_14_bit ? 12 : 9;
    const unsigned result_shift = table.precision_14_bit ? 10 : 7;
    // p divided by unit is the position within the cell, and f is that fraction in units of
    // 2^result_shift. For 8-bit nodes 0 and 17, reciprocal is 65536 / 17 = 3855; input 8 then
    // gives p = 30840 and f = 30840 >> 9 = 60 out of 128.
    const std::uint32_t unit = table.precision_14_bit ? 1u << 22 : 1u << 16;
    unsigned cell[3];
    std::uint32_t p[3];
    std::int32_t f[3];
    for (unsigned a = 0; a < 3; ++a) {
        const auto& nodes = table.nodes[a];
        // Outside the node span the nearest grid edge holds.
        const std::uint32_t c = std::clamp(input[a], nodes.front(), nodes.back());
        cell[a] = cell_of(nodes, c);
        const std::uint32_t reciprocal = unit / (nodes[cell[a] + 1] - nodes[cell[a]]);
        p[a] = (c - nodes[cell[a]]) * reciprocal;
        f[a] = static_cast<std::int32_t>(p[a] >> fraction_shift);
    }
    const unsigned n = table.n;
    // Vertices by their offsets from the cell's base corner, 0b100 the step
    // along axis 0, 0b010 along axis 1, 0b001 along axis 2.
    auto vertex = [&](unsigned corner) {
        // The grid index runs axis 0 slowest. cell_of keeps each cell at most N-2, so the +1
        // corner stays inside the grid when each axis holds n nodes.
        return table.grid[((cell[0] + (corner >> 2)) * n + cell[1] + ((corner >> 1) & 1)) * n +
                          cell[2] + (corner & 1)];
    };
    // For each axis, the two path vertices between which that axis steps.
    struct Step {
        unsigned from, to;
    };
    Step d[3];
    // The full-resolution p, not f, orders the axes. The axis with the largest fraction steps
    // first on the path from 000 to 111, and each weight multiplies the difference along that
    // axis's own edge.
    if (p[0] >= p[1]) {
        if (p[1] >= p[2]) { // T1: 000, 100, 110, 111
            d[0] = {0b000, 0b100}, d[1] = {0b100, 0b110}, d[2] = {0b110, 0b111};
        } else if (p[0] < p[2]) { // T4: 000, 001, 101, 111
            d[0] = {0b001, 0b101}, d[1] = {0b101, 0b111}, d[2] = {0b000, 0b001};
        } else { // T2: 000, 100, 101, 111
            d[0] = {0b000, 0b100}, d[1] = {0b101, 0b111}, d[2] = {0b100, 0b101};
        }
    } else {
        if (p[0] >= p[2]) { // T8: 000, 010, 110, 111
            d[0] = {0b010, 0b110}, d[1] = {0b000, 0b010}, d[2] = {0b110, 0b111};
        } else if (p[1] < p[2]) { // T32: 000, 001, 011, 111
            d[0] = {0b011, 0b111}, d[1] = {0b001, 0b011}, d[2] = {0b000, 0b001};
        } else { // T16: 000, 010, 011, 111
            d[0] = {0b011, 0b111}, d[1] = {0b000, 0b010}, d[2] = {0b010, 0b011};
        }
    }
    const Csc1Triple base = vertex(0b000);
    Csc1Triple result{};
    for (unsigned c = 0; c < 3; ++c) {
        std::int32_t sum = 0;
        for (unsigned a = 0; a < 3; ++a) {
            const auto difference =
                static_cast<std::int16_t>(vertex(d[a].to)[c] - vertex(d[a].from)[c]);
            sum += difference * f[a];
        }
        // An arithmetic shift: the sum is floored, also when it is negative.
        result[c] =
            static_cast<std::uint16_t>(static_cast<std::int32_t>(base[c]) + (sum >> result_shift));
    }
    return result;
}

Csc1Triple csc1_literal_pixel(const Csc1ReferenceTable& table, const Csc1Triple& samples,
                              bool wide_in, bool wide_out) {
    const bool fine = table.precision_14_bit;
    Csc1Triple c{};
    for (unsigned a = 0; a < 3; ++a) {
        c[a] = to_working(samples[a], wide_in, fine);
    }
    const std::uint32_t maximum = working_maximum(fine);
    // Full-scale white skips interpolation and takes the last grid node. With wide input in 14-bit
    // mode, any sample from 65532 up reduces to 16383 and counts as white.
    const Csc1Triple r = c[0] == maximum && c[1] == maximum && c[2] == maximum
                             ? table.grid.back()
                             : csc1_literal_interpolate(table, c);
    Csc1Triple out{};
    for (unsigned a = 0; a < 3; ++a) {
        out[a] = to_output(r[a], wide_out, fine);
    }
    return out;
}
