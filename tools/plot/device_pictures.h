#pragma once

// Pictures sent to a device as the host sends them, in the device's colour
// system: on a 32-bit page as they are, on a bitonal page as black ink
// dithered from their lightness (the host's monochrome rendering; the
// device itself prints only black as ink there).
#include <cstdint>

#include "platform/host/ht_plotter_device_data.h"
#include "tools/hostsim/plot_drawing.h"
#include "tools/plot/png_picture.h"

namespace plot {

// The colour a device of this colour system is sent for a colour of the
// drawing: black for any colour but white on a bitonal page.
std::uint32_t device_colour(int color_system, std::uint32_t colour);

// The picture as a rectangle of pixels (the 32-bit or bitonal rectangle
// action), its top-left pixel at the point. False when the device has not
// registered the action.
bool picture_rectangle(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                       const HT_DCI_Point& top_left, const Picture& picture);

// The picture through a host image source (the device's strip drawer), its
// top-left pixel at the point.
bool source_picture(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                    const HT_DCI_Point& top_left, const Picture& picture);

} // namespace plot
