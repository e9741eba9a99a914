/*
 * Builds the plug-in's plotter capabilities by making one part of each kind through a temporary
 * class factory and handing each part to the host's standard container. Each part is held by a
 * unique_ptr from the moment it is made. A part that is not made throws HT_Error 100 through made,
 * which labels the error with this constructor's name and the revision text. When the constructor
 * returns or throws, the unique_ptrs free the parts and then the factory.
 */
#include "plotter_model/rasterplcaps.h"

#include "plotter_model/object_not_made.h"
#include "plotter_model/raster_plotter_class_factory.h"

namespace {

constexpr const char16_t* method_label =
    u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities";
constexpr const char16_t* revision = u"$Workfile: rasterplcaps $ $Revision: 5 $";

// Every failure names this constructor as the place; detail is the name of the missing object.
template <class Part> std::unique_ptr<Part> made(Part* part, const char16_t* detail) {
    return made_or_thrown(part, method_label, detail, revision);
}

} // namespace

HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities() {
    // Declared in the order of making, so that the parts go last made first,
    // and the factory after them.
    const auto factory = made(host_new<HT_RASTER_Plotter_Class_Factory>(), u"pCF");
    // Each part is made only after the one before it succeeded, so a throw here frees exactly the
    // parts already made.
    const auto media = made(factory->HD_Create_Media_Capabilities(), u"pMediaCaps");
    const auto io = made(factory->HD_Create_Plotter_IO_Capabilities(), u"pIOCaps");
    const auto pen = made(factory->HD_Create_Pen_Capabilities(), u"pPhysPenCaps");
    const auto raster = made(factory->HD_Create_Raster_Capabilities(), u"pRasterCaps");
    const auto linetype = made(factory->HD_Create_Linetype_Capabilities(), u"pLinetypeCaps");
    const auto res_color_mem = made(factory->HD_Create_ResColorMem_Capabilities(), u"pRCMCaps");
    const auto init_term = made(factory->HD_Create_InitTerm_Capabilities(), u"pInitTermCaps");
    const auto custom = made(factory->HD_Create_Custom_Capabilities(), u"pCustomCaps");
    // An HT_Exception from any setter gets this constructor added to its trace and is rethrown as
    // is; other exceptions pass untouched.
    try {
        set_media_capabilities(media.get());
        set_io_capabilities(io.get());
        set_phys_pen_capabilities(pen.get());
        set_raster_capabilities(raster.get());
        set_linetype_capabilities(linetype.get());
        set_res_color_mem_capabilities(res_color_mem.get());
        set_init_term_capabilities(init_term.get());
        set_custom_capabilities(custom.get());
    } catch (HT_Exception& exception) {
        exception.add_trace(method_label);
        throw;
    }
}

HT_RASTER_Plotter_Capabilities::~HT_RASTER_Plotter_Capabilities() = default;
