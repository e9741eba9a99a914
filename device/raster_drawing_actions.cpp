// The drawing actions. Until they are written they draw nothing.
#include "device/raster_actions.h"

// Registered by the RASTER_Driver constructor as the draw_dci_dot action; its empty body leaves
// the page image unchanged.
void raster_plotter_draw_dci_dot(HT_Plotter_Device_Data*, HT_Rendition_Ref, const HT_DCI_Point&,
                                 const std::uint32_t*) {}

// Not among the actions the constructor registers.
void raster_plotter_draw_over400dpi_dci_dot(HT_Plotter_Device_Data*, HT_Rendition_Ref,
                                            const HT_DCI_Point&, const std::uint32_t*) {}

// Registered as the draw_dci_polytriangle action; it fills nothing.
void raster_plotter_draw_dci_polytriangle(HT_Plotter_Device_Data*, HT_Rendition_Ref, int,
                                          const HT_DCI_Point*) {}

// Registered as the draw_dc_image action; it draws nothing.
void raster_plotter_draw_dc_image(HT_Plotter_Device_Data*, HT_Rendition_Ref, float, float, float,
                                  const HT_Shared_Image*) {}

// Registered as the draw_dci_image action.
void raster_plotter_draw_dci_image(HT_Plotter_Device_Data*, HT_Rendition_Ref, const HT_DCI_Point&,
                                   const HT_Shared_Image*) {}

void raster_plotter_draw_index8_image(HT_Plotter_Device_Data*, HT_Rendition_Ref,
                                      const HT_DCI_Point&, const HT_DCI_Point&, int,
                                      const std::uint8_t*) {}

void raster_plotter_draw_rgb32_image(HT_Plotter_Device_Data*, HT_Rendition_Ref, const HT_DCI_Point&,
                                     const HT_DCI_Point&, int, const std::uint8_t*) {}

void raster_plotter_draw_bitonal_image(HT_Plotter_Device_Data*, HT_Rendition_Ref,
                                       const HT_DCI_Point&, const HT_DCI_Point&, int,
                                       const std::uint8_t*, int) {}

// Registered as the clear_drawing_buffer action; it leaves the page image as earlier actions wrote
// it.
void raster_plotter_clear_drawing_buffer(HT_Plotter_Device_Data*) {}
