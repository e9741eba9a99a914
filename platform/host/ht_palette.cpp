/*
 * Keeps the host palette as packed 0xAARRGGBB words and copies colour cubes into it.
 */
#include "platform/host/ht_palette.h"

#include <algorithm>

#include "platform/host/host_faults.h"

void HT_Palette::set_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint8_t alpha) {
    // Alpha goes to the top byte, so (1, 2, 3, 255) stores 0xFF010203.
    if (index >= 0 && index < size) {
        m_entries[index] = static_cast<std::uint32_t>(alpha) << 24 |
                           static_cast<std::uint32_t>(red) << 16 |
                           static_cast<std::uint32_t>(green) << 8 | blue;
    }
}

std::uint32_t HT_Palette::get_entry(int index) const {
    return index >= 0 && index < size ? m_entries[index] : 0;
}

bool HT_Palette::install(const HT_Color_Cube& cube) {
    const std::vector<std::uint32_t>& colors = cube.get_colors();
    const int start = cube.get_start_entry();
    // start is checked for a negative value before the cast to size_t, and the fit test then adds
    // in size_t. Example: start 250 with 6 colours ends at entry 256 and fits; 7 colours do not.
    if (host_faults::refused("HT_Palette::install") || !cube.is_valid() || start < 0 ||
        static_cast<std::size_t>(start) + colors.size() > m_entries.size()) {
        return false;
    }
    std::copy(colors.begin(), colors.end(), m_entries.begin() + start);
    return true;
}
