/*
 * Builds csc1 table files byte by byte. Each file has a 12-byte header, then each axis's node
 * positions as big-endian 16-bit values, then the grid. Encoding 7 writes the grid as per-channel
 * differences in one word-padded bit stream. Every other encoding packs the top bits of each value
 * in byte-aligned groups of nodes. The helpers below make node arrays and fill content.grid from a
 * response, and csc1_make_content combines them, so content is made and its encoding set before
 * csc1_encode_table is called.
 */
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include "tools/format_writers/colour_tables/bit_writer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

// High byte first, the order the header's node positions use.
void put_be16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Values of whole groups of nodes (one node for 16 and 8 bits, two nodes in
// 9 bytes for 12 bits, four nodes in 15 bytes for 10 bits), each group as a
// bit stream of its own; a final partial group takes 6 bytes (one 12-bit node)
// or 4 bytes per node (10 bits), its bits first.
std::vector<std::uint8_t> encode_packed(const Csc1TableContent& content, unsigned bits) {
    // Group sizes keep every group a whole number of bytes, so each starts on a byte boundary: 2
    // nodes × 3 values × 12 bits = 72 bits = 9 bytes, and 4 × 3 × 10 = 120 bits = 15 bytes.
    const std::size_t group = bits == 12 ? 2 : bits == 10 ? 4 : 1;
    const std::size_t n = content.grid.size();
    colour_tables::BitWriter out;
    for (std::size_t first = 0; first < n; first += group) {
        const std::size_t start = out.bit_count();
        const std::size_t last = std::min(n, first + group);
        for (std::size_t k = first; k < last; ++k) {
            for (std::uint16_t v : content.grid[k]) {
                // Keeps the top bits of each 16-bit value; at 10 bits, 0xFFC0 >> 6 gives 0x3FF.
                out.write(v >> (16 - bits), bits);
            }
        }
        if (last - first < group) {
            // A short final group is padded with zero bits to its fixed size. One leftover 12-bit
            // node is 36 bits, padded by 12 to 48 (6 bytes); three leftover 10-bit nodes are 90
            // bits, padded by 6 to 96 (12 bytes).
            const std::size_t length = bits == 12 ? 6 : 4 * (last - first);
            out.write(0, static_cast<unsigned>(start + 8 * length - out.bit_count()));
        }
    }
    return out.bytes();
}

// Per channel: 8 raw bits for node 0, then for every further node the
// difference d = previous - value in its shortest class.
void encode_differences(const Csc1TableContent& content, colour_tables::BitWriter& out) {
    for (unsigned channel = 0; channel < 3; ++channel) {
        // Only the top 8 bits of each value are coded. The three channels follow one another in a
        // single stream, each restarting from its raw node 0 value, so the grid must hold at least
        // one node.
        int previous = content.grid[0][channel] >> 8;
        out.write(static_cast<std::uint32_t>(previous), 8);
        for (std::size_t k = 1; k < content.grid.size(); ++k) {
            const int value = content.grid[k][channel] >> 8;
            // d is previous minus value, so a falling value gives a positive d: 100 then 90 gives
            // d = 10, written as 1 then 26 in 5 bits.
            const int d = previous - value;
            if (d == 0) {
                out.write(0b000, 3);
            } else if (d >= -16 && d <= 15) {
                out.write(0b1, 1);
                out.write(static_cast<std::uint32_t>(d + 16), 5);
            } else if (d >= -64 && d <= -17) {
                out.write(0b01, 2);
                out.write(static_cast<std::uint32_t>(d + 64), 6);
            } else if (d >= 16 && d <= 31) {
                out.write(0b01, 2);
                out.write(static_cast<std::uint32_t>(d + 32), 6);
            } else {
                // What remains of the -255..255 range of 8-bit differences fits 9 bits after
                // adding 256.
                out.write(0b001, 3);
                out.write(static_cast<std::uint32_t>(d + 256), 9);
            }
            previous = value;
        }
    }
    // The reader loads whole 32-bit words from the start of the grid data.
    out.pad_to_word();
}

// Equals t at 0 and at 1 and adds bend/4 at t = 0.5, so a positive bend lifts the middle positions
// and a negative one lowers them.
double bent(double t, double bend) {
    return t + bend * t * (1.0 - t);
}

} // namespace

unsigned csc1_encoding_bits(std::uint8_t encoding) {
    switch (encoding) {
    case 0:
        return 16;
    case 1:
        return 12;
    case 2:
        return 10;
    default:
        return 8;
    }
}

std::vector<std::uint8_t> csc1_encode_table(const Csc1TableContent& content) {
    const unsigned n = content.grid_points();
    // version.at throws std::out_of_range when the version holds fewer than four characters.
    std::vector<std::uint8_t> out = {'c', 's', 'c', '1'};
    for (unsigned i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(content.version.at(i)));
    }
    out.push_back(content.input_count);
    out.push_back(content.output_count);
    // The grid size takes one byte, so only the low 8 bits of n are stored.
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(content.encoding);
    for (const auto& axis : content.nodes) {
        for (std::uint16_t v : axis) {
            put_be16(out, v);
        }
    }
    // Encoding 7 selects the difference stream. Every other value goes to packing, with
    // csc1_encoding_bits mapping 3 and any unlisted value to 8 bits.
    if (content.encoding == 7) {
        colour_tables::BitWriter stream;
        encode_differences(content, stream);
        out.insert(out.end(), stream.bytes().begin(), stream.bytes().end());
    } else {
        const auto grid = encode_packed(content, csc1_encoding_bits(content.encoding));
        out.insert(out.end(), grid.begin(), grid.end());
    }
    return out;
}

std::vector<std::uint8_t> csc1_tag_table(const std::string& tag) {
    std::vector<std::uint8_t> out = {'c', 's', 'c', '1'};
    // The tag is copied as it stands, whatever its length.
    for (char ch : tag) {
        out.push_back(static_cast<std::uint8_t>(ch));
    }
    return out;
}

std::vector<std::uint16_t> csc1_uniform_nodes(unsigned n) {
    std::vector<std::uint16_t> nodes(n);
    for (unsigned i = 0; i < n; ++i) {
        // With n = 3 this gives 0, 32768 (32767.5 rounds away from zero) and 65535.
        nodes[i] = static_cast<std::uint16_t>(std::lround(65535.0 * i / (n - 1)));
    }
    return nodes;
}

std::vector<std::uint16_t> csc1_uneven_nodes(unsigned n, double bend) {
    std::vector<std::uint16_t> nodes(n);
    unsigned previous_level = 0;
    for (unsigned i = 0; i < n; ++i) {
        long v = std::lround(65535.0 * bent(static_cast<double>(i) / (n - 1), bend));
        // A position whose top byte does not rise above the previous one is raised to the start of
        // the next 8-bit level: level 3 and a candidate 0x0350 give 0x0400.
        if (i > 0 && static_cast<unsigned>(v >> 8) <= previous_level) {
            v = static_cast<long>(previous_level + 1) << 8;
        }
        // Raising past level 255 would give 65536, so positions are capped at 65535.
        v = std::min(v, 65535L);
        nodes[i] = static_cast<std::uint16_t>(v);
        previous_level = static_cast<unsigned>(v >> 8);
    }
    if (previous_level != 255) {
        throw std::invalid_argument("too many nodes for strictly rising 8-bit positions");
    }
    return nodes;
}

namespace {

std::uint16_t eight_bit_exact(double x) {
    // Rounds to an 8-bit level and multiplies by 257, which repeats that byte in both halves: 0.5
    // gives 128, stored as 0x8080.
    return static_cast<std::uint16_t>(257 * std::lround(255.0 * std::clamp(x, 0.0, 1.0)));
}

} // namespace

void csc1_fill_grid(Csc1TableContent& content, const Csc1Response& value) {
    const unsigned n = content.grid_points();
    // The grid is reset to n³ nodes, so earlier content is replaced. n comes from axis 0, and the
    // other axes must hold at least n positions.
    content.grid.assign(static_cast<std::size_t>(n) * n * n, {});
    for (unsigned i0 = 0; i0 < n; ++i0) {
        for (unsigned i1 = 0; i1 < n; ++i1) {
            for (unsigned i2 = 0; i2 < n; ++i2) {
                // Axis 0 varies slowest: node (i0, i1, i2) sits at (i0·n + i1)·n + i2, so (1, 0,
                // 2) at n = 3 is index 11.
                content.grid[(static_cast<std::size_t>(i0) * n + i1) * n + i2] =
                    value(content.nodes[0][i0], content.nodes[1][i1], content.nodes[2][i2]);
            }
        }
    }
}

void csc1_fill_identity_grid(Csc1TableContent& content) {
    csc1_fill_grid(content, [](std::uint16_t r, std::uint16_t g, std::uint16_t b) {
        return Csc1Rgb16{r, g, b};
    });
}

void csc1_fill_smooth_grid(Csc1TableContent& content) {
    static constexpr double mix[3][3] = {
        {0.82, 0.12, 0.06}, {0.10, 0.78, 0.12}, {0.04, 0.16, 0.80}};
    csc1_fill_grid(content, [](std::uint16_t r, std::uint16_t g, std::uint16_t b) {
        const double linear[3] = {std::pow(r / 65535.0, 2.2), std::pow(g / 65535.0, 2.2),
                                  std::pow(b / 65535.0, 2.2)};
        Csc1Rgb16 out{};
        for (unsigned c = 0; c < 3; ++c) {
            // Each mix row sums to 1, so y stays within 0..1.
            const double y = mix[c][0] * linear[0] + mix[c][1] * linear[1] + mix[c][2] * linear[2];
            // Re-encodes with a 1/1.8 power and maps 0..1 onto 0.02..0.97, so no output reaches 0
            // or 65535.
            out[c] = eight_bit_exact(0.02 + 0.95 * std::pow(y, 1.0 / 1.8));
        }
        return out;
    });
}

void csc1_fill_random_grid(Csc1TableContent& content, std::uint32_t seed) {
    std::mt19937 random(seed);
    csc1_fill_grid(content, [&random](std::uint16_t, std::uint16_t, std::uint16_t) {
        Csc1Rgb16 out{};
        for (auto& v : out) {
            // The generator is held by reference, so the values depend only on the seed and on
            // csc1_fill_grid's fixed node order.
            v = static_cast<std::uint16_t>(257 * (random() % 256));
        }
        return out;
    });
}

Csc1TableContent csc1_make_content(unsigned n, bool uneven_nodes, Csc1GridKind kind,
                                   std::uint32_t seed) {
    Csc1TableContent content;
    // Each axis gets its own bend, so uneven axes differ from one another; the seed is used only
    // for the random grid.
    static constexpr double bends[3] = {0.45, -0.3, 0.2};
    for (unsigned a = 0; a < 3; ++a) {
        content.nodes[a] = uneven_nodes ? csc1_uneven_nodes(n, bends[a]) : csc1_uniform_nodes(n);
    }
    switch (kind) {
    case Csc1GridKind::identity:
        csc1_fill_identity_grid(content);
        break;
    case Csc1GridKind::smooth:
        csc1_fill_smooth_grid(content);
        break;
    case Csc1GridKind::random:
        csc1_fill_random_grid(content, seed);
        break;
    }
    return content;
}
