/*
 * Picks a table's name inside its container. ingamma is fixed, a colour page names its tables by
 * the CAD and colour-match settings, a 1-bit grey page uses its own csc1 name, and other grey
 * pages choose by the mono selection.
 */
#include "device/colour_table_names.h"

namespace {

const char* colour_csc1_name(const Colour_Table_Choice& choice) {
    if (choice.selected_color) {
        return "h_cad";
    }
    // Only codes 1 to 3 pick an sRGB intent; 0 or any unknown code falls to "h_through".
    switch (choice.color_match_code) {
    case 1:
        return "h_srgb_per";
    case 2:
        return "h_srgb_sat";
    case 3:
        return "h_srgb_col";
    default:
        return "h_through";
    }
}

const char* colour_name(Colour_Table_Kind kind, const Colour_Table_Choice& choice) {
    switch (kind) {
    case Colour_Table_Kind::csc1:
        return colour_csc1_name(choice);
    case Colour_Table_Kind::csc2:
    case Colour_Table_Kind::outgamma:
        // Other kinds, such as ed or index, keep "x_std" even with CAD selected.
        return choice.selected_color ? "x_cad" : "x_std";
    default:
        return "x_std";
    }
}

const char* grey_name(Colour_Table_Kind kind, const Colour_Table_Choice& choice) {
    switch (kind) {
    case Colour_Table_Kind::csc1:
        return choice.selected_mono ? "h_mono" : "h_black";
    case Colour_Table_Kind::csc2:
        return choice.selected_mono ? "x_mono" : "x_black";
    case Colour_Table_Kind::outgamma:
        // Mono outgamma shares the colour "x_std" table, while csc1 and csc2 have mono-specific
        // names.
        return choice.selected_mono ? "x_std" : "x_black";
    default:
        return "x_std";
    }
}

} // namespace

const char* colour_table_name(Colour_Table_Kind kind, const Colour_Table_Choice& choice) noexcept {
    // ingamma is tested before the colour flag, so every page extracts "x_08".
    if (kind == Colour_Table_Kind::ingamma) {
        return "x_08";
    }
    if (choice.colour) {
        return colour_name(kind, choice);
    }
    // one_bit is consulted only on a non-colour page; a colour page with one_bit set still takes
    // the colour names.
    if (choice.one_bit) {
        return kind == Colour_Table_Kind::csc1 ? "h_black_beta" : "x_std";
    }
    return grey_name(kind, choice);
}
