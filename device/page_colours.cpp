#include "device/page_colours.h"

#include <cstring>

#include "device/vector_clones.h"

VECTOR_CLONES
void rgb32_page_row(const std::uint8_t* __restrict colors, std::uint32_t* __restrict pixels,
                    std::size_t count) noexcept {
    for (std::size_t j = 0; j < count; ++j) {
        std::uint32_t color = 0;
        std::memcpy(&color, colors + 4 * j, sizeof color);
        pixels[j] = rgb32_page_value(color);
    }
}
