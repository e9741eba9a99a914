#pragma once

#include <algorithm>
#include <cstdint>

// The grey that a colour prints as on a grey page: red, green and blue
// weighted 30, 59 and 11 per cent, truncated. A colour whose three samples
// are equal is grey already and keeps its value.
template <typename Sample>
constexpr void make_printed_grey(Sample& red, Sample& green, Sample& blue) {
    if (red == green && green == blue) {
        return;
    }
    const int value =
        (static_cast<int>(red) * 30 + static_cast<int>(green) * 59 + static_cast<int>(blue) * 11) /
        100;
    red = green = blue = static_cast<Sample>(std::clamp(value, 0, 255));
}
