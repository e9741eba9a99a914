/*
 * Builds the plug-in's plotter configuration in the same way: a temporary class factory makes one
 * configuration part of each kind, and each part's setter hands it to the standard container. A
 * missing factory throws HT_Error 100 located at the source path. A missing part throws the same
 * error labelled with this constructor's name. The factory and the parts are freed when the
 * constructor ends.
 */
#include "plotter_model/rasterplcfg.h"

#include "plotter_model/object_not_made.h"
#include "plotter_model/raster_plotter_class_factory.h"

namespace {

constexpr const char16_t* method_label =
    u"HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration";
constexpr const char16_t* source_location = u".\\rasterplcfg";
constexpr const char16_t* revision = u"$Workfile: rasterplcfg $ $Revision: 5 $";

template <class Part> std::unique_ptr<Part> made(Part* part, const char16_t* detail) {
    return made_or_thrown(part, method_label, detail, revision);
}

} // namespace

HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration() {
    // Declared in the order of making, so that the parts go last made first,
    // and the factory after them.
    const auto factory = made_or_thrown(host_new<HT_RASTER_Plotter_Class_Factory>(),
                                        source_location, u"pCF", revision);
    // Each part is held owned from the moment it is made, so a later failure frees the parts made
    // before it.
    const auto media = made(factory->HD_Create_Media_Configuration(), u"pMediaCfg");
    const auto io = made(factory->HD_Create_Plotter_IO_Configuration(), u"pIOCfg");
    const auto pen = made(factory->HD_Create_Pen_Configuration(), u"pPhysPenCfg");
    const auto res_color_mem = made(factory->HD_Create_ResColorMem_Configuration(), u"pRCMCfg");
    const auto init_term = made(factory->HD_Create_InitTerm_Configuration(), u"pInitTermCfg");
    const auto custom = made(factory->HD_Create_Custom_Configurations(), u"pCustomCfg");
    // There are no raster or linetype parts here, only six setters; an HT_Exception from any of
    // them is traced with this constructor and rethrown.
    try {
        set_media_configuration(media.get());
        set_io_configuration(io.get());
        set_phys_pen_configuration(pen.get());
        set_res_color_mem_configuration(res_color_mem.get());
        set_init_term_configuration(init_term.get());
        set_custom_configuration(custom.get());
    } catch (HT_Exception& exception) {
        exception.add_trace(method_label);
        throw;
    }
}

HT_RASTER_Plotter_Configuration::~HT_RASTER_Plotter_Configuration() = default;
