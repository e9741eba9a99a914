/*
 * Creates the plug-in's own objects for the host's standard factory, each through host_new: the
 * capability loader, the capabilities, the configuration and the definition. The error handler is
 * moved into the loader and the definition. The three texts passed to the capability and
 * configuration methods are ignored. The caller receives each returned object as a raw pointer.
 */
#include "plotter_model/raster_plotter_class_factory.h"

#include <utility>

#include "plotter_model/raster_drc_caps_loader.h"
#include "plotter_model/rasterplcaps.h"
#include "plotter_model/rasterplcfg.h"
#include "plotter_model/rasterpldef.h"

HT_RASTER_Plotter_Class_Factory::HT_RASTER_Plotter_Class_Factory() = default;

HT_RASTER_Plotter_Class_Factory::~HT_RASTER_Plotter_Class_Factory() = default;

HT_Caps_Loader* HT_RASTER_Plotter_Class_Factory::HD_Create_Caps_Loader(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return host_new<RASTER_DRC_Caps_Loader>(std::move(error_handler));
}

HT_Plotter_Capabilities*
HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(const char16_t*, const char16_t*,
                                                                const char16_t*) const {
    return host_new<HT_RASTER_Plotter_Capabilities>();
}

HT_Plotter_Configuration*
HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Configuration(const char16_t*, const char16_t*,
                                                                 const char16_t*) const {
    return host_new<HT_RASTER_Plotter_Configuration>();
}

HT_Plotter_Definition* HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return host_new<HT_RASTER_Plotter_Definition>(std::move(error_handler));
}
