#include "plotter_model/raster_drc_caps_loader.h"

#include <utility>

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader() = default;

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : PM_DRC_Caps_Loader(std::move(error_handler)) {}

RASTER_DRC_Caps_Loader::~RASTER_DRC_Caps_Loader() = default;

bool RASTER_DRC_Caps_Loader::Load(HT_Smart_Pointer<HT_Plotter_Definition> definition,
                                  Load_Policy policy) {
    const bool loaded = PM_DRC_Caps_Loader::Load(definition, policy);
    if (!loaded) {
        return false;
    }
    // A definition of the host's may lack its capabilities or their IO
    // part; the load itself still counts.
    const HT_Plotter_Capabilities* capabilities = definition->get_plotter_capabilities();
    if (HT_Plotter_IO_Capabilities* io =
            capabilities ? capabilities->get_io_capabilities() : nullptr) {
        io->add_feature(5, 4);
    }
    return true;
}
