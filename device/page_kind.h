#pragma once

#include <cstdint>
#include <optional>

// What page start decided a page is, once for the whole page end: it chooses
// the preprocessing engine, the planes that are sent and how rows are
// written.
enum class Page_Kind {
    colour,  // 8 or 32 bits per pixel, three planes, colour preprocessing
    grey,    // 8 or 32 bits per pixel, one plane, grey preprocessing
    one_bit, // one plane of bits, repeated to the device resolution
};

// The colour-depth codes of a resolution-colour-memory configuration: 4 and
// 256 colour; -4 and -256 grey; -2 monochrome.
constexpr bool is_known_color_depth(std::int32_t code) noexcept {
    return code == 4 || code == 256 || code == -4 || code == -256 || code == -2;
}

// The kind of a page of the colour system (0 8-bit palette, 1 32-bit RGB,
// 2 bitonal) under the configuration's colour-depth code: bitonal pages are
// one_bit, the others colour or grey by the sign of the code. None for an
// unknown code, whatever the colour system.
constexpr std::optional<Page_Kind> page_kind_of(std::int32_t color_system,
                                                std::int32_t color_depth_code) noexcept {
    if (!is_known_color_depth(color_depth_code)) {
        return std::nullopt;
    }
    if (color_system == 2) {
        return Page_Kind::one_bit;
    }
    return color_depth_code > 0 ? Page_Kind::colour : Page_Kind::grey;
}
