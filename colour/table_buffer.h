#pragma once

#include <cstdint>

// A block of bytes passed into or out of the colour library: table containers,
// whole table files and extracted tables. For an output block, size is the
// capacity on input and the result size on return.
struct TableBuffer {
    std::uint32_t size;
    std::uint8_t* data;
};
