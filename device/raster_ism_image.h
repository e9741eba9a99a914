#pragma once

// The image-source strip drawer: draws a shared image that a host image
// source delivers in strips, its lower-left pixel at the device point. Called
// by the image actions for images of the image-source format.
#include "platform/host/ht_actions.h"
#include "platform/host/ism_records.h"

void raster_plotter_draw_dci_ism_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                       const HT_DCI_Point& lower_left, Ism_Source* source);
