#pragma once

// Which table of each kind's container a page extracts, by its colour
// settings.
#include <cstdint>

#include "device/colour_table_kind.h"

struct Colour_Table_Choice {
    bool colour;         // a colour configuration (its colour flag is 1)
    bool one_bit;        // the page image is bitonal
    bool selected_color; // "SelectedColor": Color (CAD) rather than Color
    bool selected_mono;  // "SelectedMono": Monochrome rather than Monochrome (BK ink)
    // The ColorMatchTable code of the "ColorMatch" row: 0 none, 1
    // perceptual, 2 saturation, 3 colorimetric.
    std::int32_t color_match_code;
};

// The table's name in its container. A 1-bit page never extracts its csc1
// table, but it has a name all the same.
const char* colour_table_name(Colour_Table_Kind kind, const Colour_Table_Choice& choice) noexcept;
