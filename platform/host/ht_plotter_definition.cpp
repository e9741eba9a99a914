/*
 * Implements the standard plotter definition. Three setters adopt the pointers they are given, and
 * the shoebox setter copies through the shared part helper. The four user-interface queries answer
 * false without touching their arguments.
 */
#include "platform/host/ht_plotter_definition.h"

#include <utility>

HT_Plotter_Definition::~HT_Plotter_Definition() = default;

HT_Std_Plotter_Definition::HT_Std_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(std::move(error_handler)) {}

HT_Std_Plotter_Definition::~HT_Std_Plotter_Definition() = default;

void HT_Std_Plotter_Definition::set_meta_capabilities(HT_Meta_Capabilities* meta) {
    // reset deletes the object held before, so callers must stop using it; passing null just
    // empties the slot.
    m_meta.reset(meta);
}

void HT_Std_Plotter_Definition::set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) {
    m_capabilities.reset(capabilities);
}

void HT_Std_Plotter_Definition::set_plotter_configuration(HT_Plotter_Configuration* configuration) {
    m_configuration.reset(configuration);
}

void HT_Std_Plotter_Definition::set_shoebox(const HT_Shoebox* shoebox) {
    replace_with_copy(m_shoebox, shoebox, "set_shoebox", u"HT_Std_Plotter_Definition::set_shoebox");
}

bool HT_Std_Plotter_Definition::Custom_Config_UI_Available() {
    return false;
}

bool HT_Std_Plotter_Definition::CustomConfigure(HWND) {
    return false;
}

bool HT_Std_Plotter_Definition::get_driver_hints_helpfile(HT_String&, HT_String&) {
    return false;
}

bool HT_Std_Plotter_Definition::get_true_device_colors(HT_Smart_Pointer<HT_Palette>) const {
    return false;
}
