#pragma once

// The plug-in's capability loader: the host's description-file loader,
// which after a successful load tells the definition's IO capabilities the
// driver's (5, 4) feature.
#include "platform/host/ht_caps_loader.h"

class RASTER_DRC_Caps_Loader : public PM_DRC_Caps_Loader {
  public:
    RASTER_DRC_Caps_Loader();
    explicit RASTER_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~RASTER_DRC_Caps_Loader() override;

    bool Load(HT_Smart_Pointer<HT_Plotter_Definition> definition, Load_Policy policy) override;
};
