#pragma once

// The host's palette: 256 colours, each 0xAARRGGBB.
#include <array>
#include <cstdint>

#include "platform/host/ht_color_cube.h"
#include "platform/host/ht_object.h"

class HT_Palette : public HT_Object {
  public:
    static constexpr int size = 256;

    // An index outside the palette is ignored (set) or reads 0 (get).
    void set_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                   std::uint8_t alpha);
    std::uint32_t get_entry(int index) const;

    // Writes the cube's colours from its start entry on. False, with the
    // palette unchanged, when the cube is not valid, does not fit from its
    // start entry, or a test armed host_faults::refuse_once("HT_Palette::install").
    bool install(const HT_Color_Cube& cube);

  private:
    std::array<std::uint32_t, size> m_entries{};
};
