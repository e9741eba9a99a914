#pragma once

// Texts the driver shows or hands on that are the same in every language build.

// Help topics: the Custom Properties dialog's and the driver hints' of the
// plotter definition.
inline constexpr const char16_t* kHelpTopicCustomProperties = u"html/HLT010000100";
inline constexpr const char16_t* kHelpTopicDriverHints = u"SHT000100";

// Method labels: the location of a thrown host exception, and the entries that
// catch handlers append to its trace.
namespace method_label {

inline constexpr const char16_t* begin_picture = u"RASTER_Driver::begin_picture";
inline constexpr const char16_t* end_picture = u"RASTER_Driver::end_picture";
inline constexpr const char16_t* establish_configuration =
    u"RASTER_Driver::establish_configuration";
inline constexpr const char16_t* set_error_handler = u"RASTER_Driver::set_error_handler";
inline constexpr const char16_t* get_plotter_definition = u"RASTER_Driver::get_plotter_definition";
inline constexpr const char16_t* spd_initialize_palette = u"RASTER_Driver::spd_initialize_palette";
inline constexpr const char16_t* draw_dci_dot = u"raster_plotter_draw_dci_dot";
inline constexpr const char16_t* draw_over400dpi_dci_dot =
    u"raster_plotter_draw_over400dpi_dci_dot";
inline constexpr const char16_t* draw_rgb32_image = u"raster_plotter_draw_rgb32_image";
inline constexpr const char16_t* draw_dci_ism_image = u"raster_plotter_draw_dci_ism_image";
inline constexpr const char16_t* clear_drawing_buffer = u"raster_plotter_clear_drawing_buffer";
inline constexpr const char16_t* init_meta_caps = u"HT_RASTER_Plotter_Definition::initMetaCaps";
inline constexpr const char16_t* plotter_capabilities =
    u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities";
inline constexpr const char16_t* plotter_configuration =
    u"HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration";

} // namespace method_label
