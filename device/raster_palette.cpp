// The palette and colour system of the chosen resolution-colour-memory
// entry, and the image action that fits it.
#include <algorithm>

#include "device/page_palette_map.h"
#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "platform/host/ht_color_cube.h"
#include "shared/fixed_texts.h"

namespace {

// Fills the palette for the colour system of the selected resolution-colour-memory entry and
// registers the image action that draws that kind of image. System 0 gets a background entry, a 6
// x 6 x 6 colour cube and a grey ramp, then publishes the palette map and draws 8-bit index
// images. System 2 gets only the background and the greys and draws bitonal images, while system 1
// needs no palette and draws 32-bit RGB images. Any other system throws after it has been stored.
constexpr int first_grey_entry = 217;

// Entry 0: the background, whose setting holds it as 0x00BBGGRR.
void set_background_entry(HT_Palette& palette, std::uint32_t back_color) {
    // Red is the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    palette.set_entry(0, back_color & 0xFF, (back_color >> 8) & 0xFF, (back_color >> 16) & 0xFF,
                      255);
}

// Entries 217..255: the greys 0, 7, 14 ... 252, then 255 twice.
void set_grey_ramp(HT_Palette& palette) {
    for (int step = 0; first_grey_entry + step < HT_Palette::size; ++step) {
        // The clamp matters only at the end of the ramp: step 36 gives 252, while steps 37 and 38
        // would give 259 and 266 and both become 255.
        const auto grey = static_cast<std::uint8_t>(std::min(7 * step, 255));
        palette.set_entry(first_grey_entry + step, grey, grey, grey, 255);
    }
}

} // namespace

void RASTER_Driver::spd_initialize_palette() {
    HT_Color_Cube cube(2, 2, 2, 1.0f, 0);
    const HT_Plotter_Capabilities* capabilities =
        m_plotter_definition ? m_plotter_definition->get_plotter_capabilities() : nullptr;
    const HT_ResColorMem_Capabilities* entries =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    const HT_ResColorMem_Configuration* chosen = res_color_mem_configuration();
    const HT_ResColorMem_Entry* entry =
        entries && chosen ? entries->get_entry(chosen->get_selected_entry()) : nullptr;
    if (entry == nullptr) {
        throw_missing(method_label::spd_initialize_palette);
    }
    // Kept even when it is refused below.
    m_color_system = entry->color_system;
    m_current_renderer_options.set_color_system(m_color_system);

    switch (m_color_system) {
    case 0:
        set_background_entry(m_palette, m_back_color);
        // Six levels per channel make 216 colours starting at entry 1, so they fill entries 1 to
        // 216 and end just before first_grey_entry.
        cube.set_levels(6, 6, 6);
        cube.validate();
        cube.set_start_entry(1);
        if (!m_palette.install(cube)) {
            throw_severe(method_label::spd_initialize_palette, device_text::palette_not_installed);
        }
        // The grey ramp is written after the cube is installed, so entries 217 and up hold the
        // greys.
        set_grey_ramp(m_palette);
        publish_palette_map(m_palette, false);
        m_renderer_options.set_palette(m_palette);
        m_actions.set<ht_action::draw_index8_image>(this, raster_plotter_draw_index8_image);
        break;
    case 1:
        m_actions.set<ht_action::draw_rgb32_image>(this, raster_plotter_draw_rgb32_image);
        break;
    case 2:
        set_background_entry(m_palette, m_back_color);
        set_grey_ramp(m_palette);
        m_renderer_options.set_palette(m_palette);
        m_actions.set<ht_action::draw_bitonal_image>(this, raster_plotter_draw_bitonal_image);
        break;
    default:
        throw_severe(method_label::spd_initialize_palette, device_text::unknown_color_system);
    }
}
