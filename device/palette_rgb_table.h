#pragma once

// The process-wide palette map: the printed colour {red, green, blue} of
// every palette index, 0..255 each. Set up with the palette of an 8-bit
// colour system, rewritten by page start for every 8-bit page and read by
// page end. One per process, not per device.
#include <cstdint>

extern std::int32_t g_palette_rgb_table[256][3];
