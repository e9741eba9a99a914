#pragma once

// The plug-in's class factory: the host's standard factory, except that it
// makes the plug-in's own capability loader, capabilities, configuration and
// definition.
#include "platform/host/ht_plotter_class_factory.h"

class HT_RASTER_Plotter_Class_Factory : public HT_Std_Plotter_Class_Factory {
  public:
    HT_RASTER_Plotter_Class_Factory();
    ~HT_RASTER_Plotter_Class_Factory() override;

    // Each returns null when the host's allocator gives no memory, and lets
    // a constructor's exception pass after returning the memory. The texts
    // are not used.
    HT_Caps_Loader*
    HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
    HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const char16_t* a, const char16_t* b,
                                                            const char16_t* c) const override;
    HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const char16_t* a, const char16_t* b,
                                                              const char16_t* c) const override;
    HT_Plotter_Definition*
    HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
};
