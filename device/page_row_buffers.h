#pragma once

#include <cstdint>
#include <vector>

// The row buffers of one page end, sized once from the device window's
// width W and reused for every row.
struct Page_Row_Buffers {
    // Throws std::bad_alloc when the memory cannot be had.
    explicit Page_Row_Buffers(std::int32_t window_width);

    // W x 4 + 4 bytes: a row of W bytes, or of W pixels of bits repeated up
    // to 32 times.
    std::vector<std::uint8_t> plane0;
    // W + 1 bytes each.
    std::vector<std::uint8_t> plane1;
    std::vector<std::uint8_t> plane2;
    // W x 4 + 4 bytes each: the interleaved pixels handed to the colour
    // objects and what they give back.
    std::vector<std::uint8_t> pixels_in;
    std::vector<std::uint8_t> pixels_out;
};
