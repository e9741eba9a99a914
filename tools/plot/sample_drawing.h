#pragma once

// The sample drawing: what a CAD plot is made of, scaled to the device's
// page. A frame; a title in stroke text; a fan of lines of several widths
// and colours; filled shapes (a triangle, a star, a circle and overlapping
// rectangles); a colour gradient and a grey ramp sent as a picture
// rectangle; and an embedded picture (a landscape) sent through a host
// image source. Each part has a small stroke-text label. Colours are sent as
// the device's colour system takes them (device_pictures.h).
#include <string_view>

#include "platform/host/ht_plotter_device_data.h"
#include "tools/hostsim/plot_drawing.h"

namespace plot {

// Draws over the printed part of the device's window; `resolution` (dots
// per inch) sets the line widths.
void draw_sample_drawing(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                         std::string_view title, int resolution);

} // namespace plot
