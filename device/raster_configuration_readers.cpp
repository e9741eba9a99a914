// The readers of the host's plot configuration: values that are not custom
// settings, read through the device's own definition. A reader that finds
// no definition or no such part of it reads nothing.
#include <algorithm>
#include <string_view>

#include "device/page_kind.h"
#include "device/raster_driver.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"
#include "shared/plot_choices.h"
#include "shared/table_lookup.h"

namespace {

const HT_Plotter_Configuration* configuration_of(const HT_Plotter_Definition* definition) {
    return definition ? definition->get_plotter_configuration() : nullptr;
}

} // namespace

const HT_Media_Configuration* RASTER_Driver::media_configuration() const {
    const HT_Plotter_Configuration* configuration = configuration_of(m_plotter_definition);
    return configuration ? configuration->get_media_configuration() : nullptr;
}

const HT_ResColorMem_Configuration* RASTER_Driver::res_color_mem_configuration() const {
    const HT_Plotter_Configuration* configuration = configuration_of(m_plotter_definition);
    return configuration ? configuration->get_res_color_mem_configuration() : nullptr;
}

const HT_Media_Capabilities* RASTER_Driver::media_capabilities() const {
    const HT_Plotter_Capabilities* capabilities =
        m_plotter_definition ? m_plotter_definition->get_plotter_capabilities() : nullptr;
    return capabilities ? capabilities->get_media_capabilities() : nullptr;
}

const HT_Media_Size* RASTER_Driver::configured_media_size() const {
    const HT_Media_Configuration* media = media_configuration();
    const HT_Media_Capabilities* sizes = media_capabilities();
    return media && sizes ? sizes->find_media_size(media->get_media_size_key()) : nullptr;
}

void RASTER_Driver::load_color_depth() {
    m_color_flag = 0;
    const HT_ResColorMem_Configuration* res_color_mem = res_color_mem_configuration();
    if (res_color_mem == nullptr) {
        return;
    }
    // An unknown code leaves the depth as it was.
    if (const int code = res_color_mem->get_settings().get_color_depth();
        is_known_color_depth(code)) {
        m_color_depth = code;
        m_color_flag = code > 0 ? 1 : 0;
    }
}

void RASTER_Driver::load_media_source() {
    const HT_Media_Configuration* media = media_configuration();
    m_media_source = media ? media_source_number(media->get_media_source_name()) : 0;
}

void RASTER_Driver::load_paper_name() {
    std::fill(std::begin(m_paper_name), std::end(m_paper_name), '\0');
    const HT_Media_Configuration* media = media_configuration();
    if (media == nullptr) {
        return;
    }
    const std::u16string& size_name = media->get_media_size_name();
    std::string_view keyword = field_text(
        paper_size_row(language_build().tables->PaperSizeTable, size_name).paper_keyword);
    // A size the user defined, named "User-..." or "UserDefined...".
    if (keyword.empty() &&
        (size_name.starts_with(u"User-") || size_name.starts_with(u"UserDefined"))) {
        keyword = "CUSTOM";
    }
    std::copy_n(keyword.begin(), std::min(keyword.size(), sizeof m_paper_name - 1), m_paper_name);
}

void RASTER_Driver::load_copy_count() {
    if (const HT_Media_Configuration* media = media_configuration()) {
        m_copy_count = media->get_copy_count();
    }
}

// The printable size in device units is worked out nowhere: no operation
// needs it, and it keeps nothing.
void RASTER_Driver::compute_printable_size() {}

void RASTER_Driver::load_media_flag() {
    const HT_Media_Configuration* media = media_configuration();
    m_media_flag = media != nullptr && media->get_media_settings().get_flag() ? 1 : 0;
}
