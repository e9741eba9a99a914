#pragma once

// The plug-in's plotter configuration: the host's standard container,
// equipped at construction with an empty part of each kind. The values come
// from the host's stored configuration and the Custom Properties dialog.
#include "platform/host/ht_plotter_configuration.h"

class HT_RASTER_Plotter_Configuration : public HT_Std_Plotter_Configuration {
  public:
    // Throws HT_Error 100 when a part, or the factory that makes them, cannot be made.
    HT_RASTER_Plotter_Configuration();
    ~HT_RASTER_Plotter_Configuration() override;
};
