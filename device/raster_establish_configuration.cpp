// The device window: resolution, window and printable size of the chosen
// medium, the dot action for the resolution, and what the host renderer
// needs to know of them.
#include "device/device_window.h"
#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "shared/fixed_texts.h"
#include "shared/plot_choices.h"

namespace {

// Dot actions above this resolution draw blocks of pixels.
constexpr std::int32_t single_pixel_dots_up_to_dpi = 400;
// Bitonal row formats.
constexpr int bitonal_format_base = 1;
// Combined with the base format when the background is not black, giving format 3 instead of 1.
constexpr int bitonal_format_inverted = 2;

[[noreturn]] void throw_establish_error() {
    throw_missing(method_label::establish_configuration);
}

} // namespace

// Every missing piece (plotter definition, media size, its description, the
// resolution/colour/memory entries or a usable window) throws the establish error, so on return 0
// all window members, the dot action and the renderer options are set together from one derived
// window.
int RASTER_Driver::establish_configuration() {
    if (m_plotter_definition == nullptr) {
        throw_establish_error();
    }
    const HT_Plotter_Configuration* configuration =
        m_plotter_definition->get_plotter_configuration();
    const HT_Plotter_Capabilities* capabilities = m_plotter_definition->get_plotter_capabilities();
    const HT_Media_Size* size = configured_media_size();
    if (size == nullptr) {
        throw_establish_error();
    }
    // A size was found, so the medium and the media capabilities are there.
    const HT_Media_Configuration* media = media_configuration();
    const HT_Object_List<HT_Media_Description>* descriptions =
        media_capabilities()->get_media_descriptions();
    const HT_Media_Description* description =
        descriptions ? descriptions->find(size->name) : nullptr;
    if (description == nullptr) {
        throw_establish_error();
    }
    const HT_ResColorMem_Capabilities* entries = capabilities->get_res_color_mem_capabilities();
    const HT_ResColorMem_Configuration* chosen = configuration->get_res_color_mem_configuration();
    if (entries == nullptr || chosen == nullptr) {
        throw_establish_error();
    }

    // A resolution is looked up only for millimetre descriptions; for other units the window is
    // derived with a null resolution.
    const HT_Resolution* resolution = nullptr;
    if (description->units() == HT_Media_Description::millimetres) {
        resolution = chosen_resolution(*entries, *chosen);
        if (resolution == nullptr) {
            throw_establish_error();
        }
    }
    // All window members below come from this one result, so the resolution and sizes stay
    // consistent with each other.
    const auto window = device_window(media->get_printable_area(), resolution);
    if (!window) {
        throw_establish_error();
    }

    m_resolution = window->resolution;
    m_printable_x_min = window->printable_area.x_min;
    m_printable_x_max = window->printable_area.x_max;
    m_printable_y_min = window->printable_area.y_min;
    m_printable_y_max = window->printable_area.y_max;
    m_print_width = window->print_width;
    m_print_height = window->print_height;
    m_window_width = window->window_width;
    m_window_height = window->window_height;
    // The comparison is strict: exactly 400 dpi still uses the single-pixel dot action, while 401
    // and above draw blocks.
    if (m_resolution > single_pixel_dots_up_to_dpi) {
        m_actions.set<ht_action::draw_dci_dot>(this, raster_plotter_draw_over400dpi_dci_dot);
    } else {
        m_actions.set<ht_action::draw_dci_dot>(this, raster_plotter_draw_dci_dot);
    }
    // Half the resolution: for example 600 dpi gives a pattern scale of 300.0.
    m_current_renderer_options.set_pattern_scale(static_cast<float>(m_resolution) / 2.0f);
    m_plotter_options.set_fat_dots_as_squares(false);
    m_current_renderer_options.set_color_system(m_color_system);
    m_current_renderer_options.set_window_size(m_window_width, m_window_height);
    // Only colour system 2 gets a bitonal format; only the low 24 bits of the background count, so
    // 0x000000 gives 1 and any other colour gives 3.
    if (m_color_system == 2) {
        m_current_renderer_options.set_bitonal_format(
            (m_back_color & 0xFFFFFFu) != 0 ? bitonal_format_base | bitonal_format_inverted
                                            : bitonal_format_base);
    }
    return 0;
}
