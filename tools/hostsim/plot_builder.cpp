/*
 * Collects, through chained setters, the capabilities and plot configuration a simulated host
 * hands a driver, then writes them into a plotter definition. The setters only record values;
 * apply_to does all the work. It creates each host object through the host's standard factory,
 * fills it, and hands it to the definition, its capabilities or its configuration. Capabilities of
 * a kind are replaced only when the builder holds some of that kind. The configuration's
 * fallbacks, such as the size name and colour depth, are looked up in whichever capabilities the
 * definition ends up with. standard_definition makes a fresh definition and applies the builder to
 * it.
 */
#include "tools/hostsim/plot_builder.h"

#include <memory>
#include <new>

#include "platform/host/ht_plotter_class_factory.h"

namespace hostsim {
namespace {

// The host's standard factory makes every part.
const HT_Std_Plotter_Class_Factory& host_factory() {
    // A function-local static, made on first use and shared by every builder and every call.
    static const HT_Std_Plotter_Class_Factory factory;
    return factory;
}

// The host makes its parts of nothing but memory: a part it could not make
// is memory that ran out.
template <class Part> std::unique_ptr<Part> made(Part* part) {
    // A null part from any factory call becomes std::bad_alloc before the pointer can be used.
    if (part == nullptr) {
        throw std::bad_alloc();
    }
    // Callers that pass .get() to a setter keep ownership, and the part is deleted when their
    // unique_ptr leaves scope; those that pass .release() hand it over.
    return std::unique_ptr<Part>(part);
}

} // namespace

PlotBuilder& PlotBuilder::media_size(std::u16string key, std::u16string name, double width_mm,
                                     double height_mm, int units) {
    // Each size also adds a description with the same name and units, so the two lists keep the
    // same length and order.
    m_media_descriptions.emplace_back(name, units);
    m_media_sizes.push_back({std::move(key), std::move(name), width_mm, height_mm});
    return *this;
}

PlotBuilder& PlotBuilder::res_color_mem_entry(int color_system, int color_depth,
                                              std::vector<HT_Resolution> resolutions) {
    m_entries.push_back({color_system, color_depth, std::move(resolutions)});
    return *this;
}

PlotBuilder& PlotBuilder::custom_capability(std::u16string key) {
    m_custom_capabilities.push_back({std::move(key), u""});
    return *this;
}

PlotBuilder& PlotBuilder::media(std::u16string size_key) {
    m_size_key = std::move(size_key);
    return *this;
}

PlotBuilder& PlotBuilder::media_size_name(std::u16string name) {
    m_size_name = std::move(name);
    return *this;
}

PlotBuilder& PlotBuilder::printable_area(const HT_Printable_Area& area) {
    m_printable_area = area;
    return *this;
}

PlotBuilder& PlotBuilder::media_source(std::u16string name) {
    m_source_name = std::move(name);
    return *this;
}

PlotBuilder& PlotBuilder::copies(int count) {
    m_copies = count;
    return *this;
}

PlotBuilder& PlotBuilder::media_flag(bool flag) {
    m_media_flag = flag;
    return *this;
}

PlotBuilder& PlotBuilder::select(int entry, int resolution) {
    m_selected_entry = entry;
    m_selected_resolution = resolution;
    return *this;
}

PlotBuilder& PlotBuilder::color_depth(int code) {
    m_color_depth = code;
    return *this;
}

PlotBuilder& PlotBuilder::custom_item(std::u16string key, std::int32_t value) {
    m_custom_items.emplace_back(std::move(key), value);
    return *this;
}

PlotBuilder& PlotBuilder::custom_items(const HT_Custom_Configurations& items) {
    // Replaces rather than appends: earlier custom_item calls are dropped. Each item's long value
    // is read through get_custom_data without a null check.
    m_custom_items.clear();
    for (const HT_Custom_Config_Item& item : items.get_items()) {
        m_custom_items.emplace_back(item.get_key(), item.get_custom_data()->get_long_value());
    }
    return *this;
}

PlotBuilder& PlotBuilder::output_name(std::u16string name) {
    m_output_name = std::move(name);
    return *this;
}

void PlotBuilder::apply_to(HT_Plotter_Definition& definition) const {
    const HT_Std_Plotter_Class_Factory& factory = host_factory();
    // A definition without capabilities first gets empty ones, so the reference taken below always
    // refers to an object.
    if (definition.get_plotter_capabilities() == nullptr) {
        definition.set_plotter_capabilities(
            made(factory.HD_Create_Plotter_Capabilities(u"", u"", u"")).release());
    }
    HT_Plotter_Capabilities& capabilities = *definition.get_plotter_capabilities();
    // Only kinds the builder was given replace the definition's own; a builder with only media
    // sizes leaves the definition's res-color-mem capabilities untouched.
    if (!m_media_sizes.empty()) {
        const auto media = made(factory.HD_Create_Media_Capabilities());
        media->set_media_sizes(m_media_sizes);
        media->set_media_descriptions(HT_Object_List<HT_Media_Description>(m_media_descriptions));
        capabilities.set_media_capabilities(media.get());
    }
    if (!m_entries.empty()) {
        const auto entries = made(factory.HD_Create_ResColorMem_Capabilities());
        entries->set_entries(m_entries);
        capabilities.set_res_color_mem_capabilities(entries.get());
    }
    if (!m_custom_capabilities.empty()) {
        const auto custom = made(factory.HD_Create_Custom_Capabilities());
        custom->set_items(m_custom_capabilities);
        capabilities.set_custom_capabilities(custom.get());
    }

    // Looked up after the replacements, so the size comes from the builder's sizes if any were
    // given, else from the definition's own.
    const HT_Media_Capabilities* media_sizes = capabilities.get_media_capabilities();
    const HT_Media_Size* size = media_sizes ? media_sizes->find_media_size(m_size_key) : nullptr;
    const auto media = made(factory.HD_Create_Media_Configuration());
    media->set_media_size_key(m_size_key);
    // Explicit name first, then the capabilities' name for the key, then the key itself; with the
    // default key ISO_A4 and no such size, the name is "ISO_A4".
    media->set_media_size_name(m_size_name.value_or(size ? size->name : m_size_key));
    media->set_printable_area(m_printable_area);
    media->set_media_source_name(m_source_name);
    media->set_copy_count(m_copies);
    HT_Media_Settings media_settings;
    media_settings.set_flag(m_media_flag);
    media->set_media_settings(media_settings);

    const HT_ResColorMem_Capabilities* entries = capabilities.get_res_color_mem_capabilities();
    const HT_ResColorMem_Entry* entry = entries ? entries->get_entry(m_selected_entry) : nullptr;
    const auto res_color_mem = made(factory.HD_Create_ResColorMem_Configuration());
    res_color_mem->set_selected_entry(m_selected_entry);
    res_color_mem->set_selected_resolution(m_selected_resolution);
    HT_ResColorMem_Settings res_color_mem_settings;
    // Explicit code first, then the selected entry's depth, then 0 when the capabilities have no
    // such entry.
    res_color_mem_settings.set_color_depth(m_color_depth.value_or(entry ? entry->color_depth : 0));
    res_color_mem->set_settings(res_color_mem_settings);

    // Built fresh on every call from the recorded pairs, set in the order they were recorded.
    const auto custom = made(factory.HD_Create_Custom_Configurations());
    for (const auto& [key, value] : m_custom_items) {
        custom->item(key).get_custom_data()->set_long_value(value);
    }

    // As with the capabilities, a missing configuration is created empty before the three parts
    // are set on it.
    if (definition.get_plotter_configuration() == nullptr) {
        definition.set_plotter_configuration(
            made(factory.HD_Create_Plotter_Configuration(u"", u"", u"")).release());
    }
    HT_Plotter_Configuration& configuration = *definition.get_plotter_configuration();
    configuration.set_media_configuration(media.get());
    configuration.set_res_color_mem_configuration(res_color_mem.get());
    configuration.set_custom_configuration(custom.get());

    // The job comes from host_new rather than the factory, so its null result is checked here
    // instead of by made.
    HT_Smart_Pointer<HT_Plot_Job> job(host_new<HT_Plot_Job>());
    if (!job) {
        throw std::bad_alloc();
    }
    job->set_output_name(m_output_name);
    // Every call gives the definition a new shoebox with a new job.
    const auto shoebox = made(factory.HD_Create_Shoebox());
    shoebox->set_job(job);
    definition.set_shoebox(shoebox.get());
}

HT_Smart_Pointer<HT_Plotter_Definition> PlotBuilder::standard_definition() const {
    const HT_Std_Plotter_Class_Factory& factory = host_factory();
    // The meta capabilities are set before apply_to; apply_to then creates the capabilities and
    // configuration if the new definition has none.
    HT_Smart_Pointer<HT_Plotter_Definition> definition(
        made(factory.HD_Create_Plotter_Definition({})).release());
    definition->set_meta_capabilities(made(factory.HD_Create_Meta_Capabilities()).release());
    apply_to(*definition);
    return definition;
}

} // namespace hostsim
