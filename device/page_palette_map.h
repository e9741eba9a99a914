#pragma once

// The palette as page start hands it on: to page end as the palette map,
// and to the 8-bit page image as its palette.
#include <array>

#include "platform/host/ht_palette.h"
#include "platform/imaging/atil_types.h"

// Sets g_palette_rgb_table to the colour of every palette entry, each made
// the grey it prints as (make_printed_grey) when grey is set.
void publish_palette_map(const HT_Palette& palette, bool grey) noexcept;

// The palette of an 8-bit page image: every entry's own colour, never
// greyed, opaque.
std::array<Atil::RgbColor, HT_Palette::size> page_image_palette(const HT_Palette& palette) noexcept;
