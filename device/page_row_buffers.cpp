/*
 * Sizes every row buffer of Page_Row_Buffers from the device window's width.
 */
#include "device/page_row_buffers.h"

#include <algorithm>

namespace {

// A negative width counts as 0, so such a window still gets the extra bytes alone: 4 or 1.
std::size_t bytes_for(std::int32_t window_width, std::size_t per_pixel, std::size_t extra) {
    return static_cast<std::size_t>(std::max(window_width, 0)) * per_pixel + extra;
}

} // namespace

Page_Row_Buffers::Page_Row_Buffers(std::int32_t window_width)
    : plane0(bytes_for(window_width, 4, 4)), plane1(bytes_for(window_width, 1, 1)),
      plane2(bytes_for(window_width, 1, 1)), pixels_in(bytes_for(window_width, 4, 4)),
      pixels_out(bytes_for(window_width, 4, 4)) {}
