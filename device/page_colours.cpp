#include "device/page_colours.h"

#include <cstring>

#include "device/vector_clones.h"

namespace {

VECTOR_CLONES
void cloned_page_row(const std::uint8_t* __restrict colors, std::uint32_t* __restrict pixels,
                     std::size_t count) noexcept {
    for (std::size_t j = 0; j < count; ++j) {
        std::uint32_t color = 0;
        std::memcpy(&color, colors + 4 * j, sizeof color);
        pixels[j] = rgb32_page_value(color);
    }
}

} // namespace

// The clones stay inside this file: a caller elsewhere would name them as its
// compiler names the callers of a cloned function, which GCC and clang do in
// ways of their own.
void rgb32_page_row(const std::uint8_t* colors, std::uint32_t* pixels, std::size_t count) noexcept {
    cloned_page_row(colors, pixels, count);
}
