/*
 * Runs the definition's custom configuration dialog and, when it is confirmed, hands the
 * definition's custom configurations to the plot builder as the plot's items.
 */
#include "tools/hostsim/custom_properties.h"

namespace hostsim {

bool edit_custom_properties(HT_Plotter_Definition& definition, PlotBuilder& plot, HWND parent) {
    if (!definition.CustomConfigure(parent)) {
        return false;
    }
    // With no configuration or no custom items, the plot is left untouched, but the result is
    // still true.
    const HT_Plotter_Configuration* configuration = definition.get_plotter_configuration();
    if (const HT_Custom_Configurations* items =
            configuration ? configuration->get_custom_configuration() : nullptr) {
        plot.custom_items(*items);
    }
    return true;
}

} // namespace hostsim
