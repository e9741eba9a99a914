#pragma once

// The plug-in's plotter capabilities: the host's standard container,
// equipped at construction with an empty part of each kind. The capability
// loader fills them from the description file.
#include "platform/host/ht_plotter_capabilities.h"

class HT_RASTER_Plotter_Capabilities : public HT_Std_Plotter_Capabilities {
  public:
    // Throws HT_Error 100 when a part, or the factory that makes them, cannot be made.
    HT_RASTER_Plotter_Capabilities();
    ~HT_RASTER_Plotter_Capabilities() override;
};
