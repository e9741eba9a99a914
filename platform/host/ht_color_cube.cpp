/*
 * Builds the cube's colours from its three level counts: validate() fills the list with red
 * varying slowest, and set_levels() empties it, so the cube stays invalid until validated again.
 */
#include "platform/host/ht_color_cube.h"

namespace {

std::uint32_t step_value(int step, int levels) {
    // With 6 levels, step 3 gives 3 x 255 / 5 = 153.
    return static_cast<std::uint32_t>(step * 255 / (levels - 1));
}

} // namespace

HT_Color_Cube::HT_Color_Cube(int red_levels, int green_levels, int blue_levels, float, int)
    : m_levels{red_levels, green_levels, blue_levels} {}

void HT_Color_Cube::set_levels(int red_levels, int green_levels, int blue_levels) {
    m_levels[0] = red_levels;
    m_levels[1] = green_levels;
    m_levels[2] = blue_levels;
    m_colors.clear();
}

void HT_Color_Cube::validate() {
    m_colors.clear();
    const auto [red_levels, green_levels, blue_levels] = m_levels;
    // Under 2 levels step_value would divide by zero; over 256 colours the list stays empty.
    if (red_levels < 2 || green_levels < 2 || blue_levels < 2 ||
        red_levels * green_levels * blue_levels > 256) {
        return;
    }
    for (int r = 0; r < red_levels; ++r) {
        for (int g = 0; g < green_levels; ++g) {
            for (int b = 0; b < blue_levels; ++b) {
                m_colors.push_back(0xFF000000u | step_value(r, red_levels) << 16 |
                                   step_value(g, green_levels) << 8 | step_value(b, blue_levels));
            }
        }
    }
}
