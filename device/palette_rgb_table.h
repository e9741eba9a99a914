#pragma once

// The process-wide palette map: the printed colour {red, green, blue} of
// every palette index, 0..255 each. Set up with the palette of an 8-bit
// colour system, rewritten by page start for every 8-bit page and read by
// page end. One per process, not per device, like the two grey flags that
// page start sets with it.
#include <cstdint>

extern std::int32_t g_palette_rgb_table[256][3];
// 1 when page start turned the palette map of an 8-bit page grey, else 0.
extern std::int32_t g_grey_palette_flag;
// 1 when the rows of a 32-bit page are printed grey, else 0.
extern std::int32_t g_grey_rgb_flag;
