#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the n grid nodes of a conversion table into grid (four elements per
// node, the fourth left alone), each value reduced to the working precision.
// data and length cover the table from the start of its grid data to its end.
// Fails when the grid data is truncated or a difference stream leaves 0..255.
bool csc1_decode_grid(const std::uint8_t* data, std::size_t length, std::uint32_t encoding,
                      std::uint32_t nodes, bool precision_14_bit, void* grid) noexcept;
