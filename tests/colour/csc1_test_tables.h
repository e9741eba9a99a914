#pragma once

#include "tools/format_writers/colour_tables/bit_writer.h"
#include "tools/format_writers/colour_tables/csc1_table_encoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A 2x2x2 table whose cells are 0x8000 wide on every axis, so that a cell
// width divides the fixed-point unit and every node, the far corner included,
// is reached exactly by the inputs 0 and 0x8000 (128 at 8 bits).
inline Csc1TableContent csc1_two_point_content(const std::array<Csc1Rgb16, 8>& nodes) {
    Csc1TableContent content;
    for (auto& axis : content.nodes) {
        axis = {0, 0x8000};
    }
    content.grid.assign(nodes.begin(), nodes.end());
    return content;
}

// Bytes from a string of '0' and '1' (other characters separate groups for
// reading), most significant bit first, padded with zeros to whole words.
inline std::vector<std::uint8_t> csc1_bits_to_words(const std::string& text) {
    colour_tables::BitWriter bits;
    for (char ch : text) {
        if (ch == '0' || ch == '1') {
            bits.write(ch == '1' ? 1 : 0, 1);
        }
    }
    bits.pad_to_word();
    return bits.bytes();
}

// The header and node arrays of a 2x2x2 table (nodes 0 and 0x8000) followed by
// hand-made grid data in the given encoding.
inline std::vector<std::uint8_t> csc1_two_point_table(std::uint8_t encoding,
                                                      const std::vector<std::uint8_t>& grid) {
    std::vector<std::uint8_t> table = {'c', 's', 'c', '1', '0', '0', '1', '0', 3, 3, 2, encoding};
    for (int axis = 0; axis < 3; ++axis) {
        for (std::uint8_t byte : {0x00, 0x00, 0x80, 0x00}) {
            table.push_back(byte);
        }
    }
    table.insert(table.end(), grid.begin(), grid.end());
    return table;
}
