#pragma once

// The host's Custom Properties entry: from its plot settings the host opens
// the driver's custom configuration dialog on the plot's definition. Nothing
// waits for a person; the dialogs' user is the window manager's (a test's
// scripted user, or the default answer).
#include "platform/host/ht_plotter_definition.h"
#include "platform/windows_types.h"
#include "tools/hostsim/plot_builder.h"

namespace hostsim {

// Runs the definition's Custom Properties entry. When the user confirms it,
// the custom settings the definition now holds become the plot's stored
// settings and the result is true; otherwise the plot is left as it was.
bool edit_custom_properties(HT_Plotter_Definition& definition, PlotBuilder& plot,
                            HWND parent = nullptr);

} // namespace hostsim
