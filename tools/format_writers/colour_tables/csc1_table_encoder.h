#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes conversion table files ("csc1") from plain content, for the sample
// data, tests and benchmarks. Written from the file format alone,
// independently of the library that reads it.

using Csc1Rgb16 = std::array<std::uint16_t, 3>;

struct Csc1TableContent {
    std::string version = "0010"; // four characters, stored as they are
    std::uint8_t input_count = 3;
    std::uint8_t output_count = 3;
    std::uint8_t encoding = 0;
    // N rising 16-bit node positions per axis.
    std::array<std::vector<std::uint16_t>, 3> nodes;
    // N^3 nodes in file order (axis 0 slowest), three 16-bit values each. An
    // encoding with fewer bits per value stores the top bits of each value.
    std::vector<Csc1Rgb16> grid;

    unsigned grid_points() const { return static_cast<unsigned>(nodes[0].size()); }
};

// Bits per stored grid value of an encoding (0: 16, 1: 12, 2: 10, 3 and 7: 8).
unsigned csc1_encoding_bits(std::uint8_t encoding);

std::vector<std::uint8_t> csc1_encode_table(const Csc1TableContent& content);

// "csc1" followed by a four-character type tag such as "gray": a whole
// table-less table file of 8 bytes.
std::vector<std::uint8_t> csc1_tag_table(const std::string& tag);

// Node positions round(65535 i / (N - 1)).
std::vector<std::uint16_t> csc1_uniform_nodes(unsigned n);

// Rising node positions spaced unevenly, bent by bend (-0.9 .. 0.9), that
// stay strictly rising when reduced to 8 bits.
std::vector<std::uint16_t> csc1_uneven_nodes(unsigned n, double bend);

// Grids over the node positions of content.nodes, written to content.grid.
// Any response: the outputs of each node from its three positions.
using Csc1Response = std::function<Csc1Rgb16(std::uint16_t, std::uint16_t, std::uint16_t)>;
void csc1_fill_grid(Csc1TableContent& content, const Csc1Response& response);
// Identity: each node's outputs are its own positions.
void csc1_fill_identity_grid(Csc1TableContent& content);
// A smooth device-like response (a tone curve and a 3x3 mixing matrix),
// with values that are multiples of 257 (exact 8-bit values).
void csc1_fill_smooth_grid(Csc1TableContent& content);
// Seeded random 8-bit values, stored as multiples of 257.
void csc1_fill_random_grid(Csc1TableContent& content, std::uint32_t seed);

// A whole table of the given size, node arrays and grid kind.
enum class Csc1GridKind { identity, smooth, random };
Csc1TableContent csc1_make_content(unsigned n, bool uneven_nodes, Csc1GridKind kind,
                                   std::uint32_t seed = 1);
