#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// A bitonal picture: rows from the top, true = black.
using Bitmap = std::vector<std::vector<bool>>;

// Netpbm's raw bitmap (P4): the magic "P4", white space, the width and height
// in decimal ASCII separated by white space, exactly one white-space byte,
// then the rows from the top, each padded to whole bytes, the leftmost pixel
// in the most significant bit, 1 = black.
std::vector<std::uint8_t> encode_pbm_p4(const Bitmap& picture);

struct PbmP4Raster {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> rows; // the packed rows as they stand
};

// Reads a P4 file (comments in the header allowed); throws
// std::runtime_error on a malformed or truncated one.
PbmP4Raster decode_pbm_p4(const std::vector<std::uint8_t>& file);

} // namespace test_support
