#pragma once

// The raster device's drawing actions: the functions it registers in the
// host's action table (the action number of each stands before it).
#include <cstdint>

#include "platform/host/ht_actions.h"
#include "platform/host/ht_device_types.h"

// 87 up to 400 dpi: one pixel per dot.
void raster_plotter_draw_dci_dot(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                 const HT_DCI_Point& point, const std::uint32_t* color);
// 87 above 400 dpi: a block of pixels per dot.
void raster_plotter_draw_over400dpi_dci_dot(HT_Plotter_Device_Data* device,
                                            HT_Rendition_Ref rendition, const HT_DCI_Point& point,
                                            const std::uint32_t* color);
// 13
void raster_plotter_draw_dci_polytriangle(HT_Plotter_Device_Data* device,
                                          HT_Rendition_Ref rendition, int count,
                                          const HT_DCI_Point* points);
// 89
void raster_plotter_draw_dc_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                  float x, float y, float z, const HT_Shared_Image* image);
// 91
void raster_plotter_draw_dci_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                   const HT_DCI_Point& point, const HT_Shared_Image* image);
// 101
void raster_plotter_draw_index8_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                      const HT_DCI_Point& first, const HT_DCI_Point& second,
                                      int row_bytes, const std::uint8_t* rows);
// 97
void raster_plotter_draw_rgb32_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                     const HT_DCI_Point& first, const HT_DCI_Point& second,
                                     int row_bytes, const std::uint8_t* rows);
// 105
void raster_plotter_draw_bitonal_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                       const HT_DCI_Point& first, const HT_DCI_Point& second,
                                       int row_bytes, const std::uint8_t* rows, int bitonal_format);
// 114
void raster_plotter_clear_drawing_buffer(HT_Plotter_Device_Data* device);
