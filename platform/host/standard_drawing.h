#pragma once

// The host's standard drawing routines, which a device hands what it does
// not draw itself. The stand-in records every call with its arguments, then
// draws as a host whose standard actions are off: only through the device's
// own actions, never into its page behind its back.
//
// - The fill and the polytriangle routine paint the pixels that the polygon
//   (each triangle of the strip) covers, by the rule of polygon_coverage.h,
//   as dots through action 87, within the device's window (the size in its
//   current renderer options; no window, no dots).
// - The image routine hands an image of the host's pixels to the rectangle
//   action of its pixel form (101, 97 or 105), its top-left pixel at the
//   point; other images draw nothing.
// - The bitonal routine brings the rows into the device's bitonal format and
//   calls action 105 again with it. Formats that differ in bit 1 (value 2)
//   are the inverse of each other; other bits change nothing. A call made
//   while the routine is already running only records.
#include <cstdint>
#include <vector>

#include "platform/host/ht_actions.h"
#include "platform/host/ht_device_types.h"

// Fills the polygon of count points. host_value and host_flag are the
// host's own (the raster device passes 1 and false); width and wide are
// hints about the polygon's edges.
void HD_Fill_2DI_Polygon(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, int count,
                         const HT_DCI_Point* points, int host_value, int width, bool wide,
                         bool host_flag);
void HD_Standard_Draw_DCI_Polytriangle(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                       int count, const HT_DCI_Point* points);
void HD_Standard_Draw_DCI_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                const HT_DCI_Point& point, const HT_Shared_Image* image);
void HD_Standard_Draw_DCI_Bitonal_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                        const HT_DCI_Point& first, const HT_DCI_Point& second,
                                        int row_bytes, const std::uint8_t* rows,
                                        int bitonal_format);

namespace standard_drawing {

enum class Routine { fill_2di_polygon, polytriangle, image, bitonal_image };

// One call; the fields a routine does not take stay at their defaults.
struct Call {
    Routine routine{};
    HT_Plotter_Device_Data* device = nullptr;
    const HT_Rendition* rendition = nullptr;
    std::vector<HT_DCI_Point> points; // the polygon, the strip, the image point or the two corners
    int host_value = 0;
    int width = 0;
    bool wide = false;
    bool host_flag = false;
    const HT_Shared_Image* image = nullptr;
    int row_bytes = 0;
    const std::uint8_t* rows = nullptr;
    int bitonal_format = 0;
};

// The calls since the last clear, in order.
const std::vector<Call>& calls();
void clear();

} // namespace standard_drawing
