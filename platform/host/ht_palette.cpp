#include "platform/host/ht_palette.h"

void HT_Palette::set_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint8_t alpha) {
    if (index >= 0 && index < size) {
        m_entries[index] = static_cast<std::uint32_t>(alpha) << 24 |
                           static_cast<std::uint32_t>(red) << 16 |
                           static_cast<std::uint32_t>(green) << 8 | blue;
    }
}

std::uint32_t HT_Palette::get_entry(int index) const {
    return index >= 0 && index < size ? m_entries[index] : 0;
}
