#pragma once

// The plot configuration a host hands a driver with its plotter definition:
// the chosen medium, the chosen resolution-colour-memory entry and
// resolution, the stored custom settings, and a shoebox whose job object
// carries the job status and the output name. For a definition that has no
// description file behind it, the builder also gives the capabilities.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"

namespace hostsim {

class PlotBuilder {
  public:
    // Capabilities. When none of a kind is given, the definition keeps its
    // own (those of its description file).
    PlotBuilder& media_size(std::u16string key, std::u16string name, double width_mm,
                            double height_mm, int units = HT_Media_Description::millimetres);
    PlotBuilder& res_color_mem_entry(int color_system, int color_depth,
                                     std::vector<HT_Resolution> resolutions);
    // A custom capability of the key: the Custom Properties dialog shows the
    // setting of the key.
    PlotBuilder& custom_capability(std::u16string key);

    // The chosen medium: ISO_A4, named as the capabilities name it, with the
    // printable area 0..25.4 x 0..12.7 in its units, source "P0", one copy,
    // media flag off, unless told otherwise.
    PlotBuilder& media(std::u16string size_key);
    PlotBuilder& media_size_name(std::u16string name);
    PlotBuilder& printable_area(const HT_Printable_Area& area);
    PlotBuilder& media_source(std::u16string name);
    PlotBuilder& copies(int count);
    PlotBuilder& media_flag(bool flag);

    // The chosen entry and resolution (0 and 0 unless told otherwise), and
    // the colour-depth code of the configuration (the entry's own unless
    // told otherwise).
    PlotBuilder& select(int entry, int resolution);
    PlotBuilder& color_depth(int code);

    // A stored custom setting.
    PlotBuilder& custom_item(std::u16string key, std::int32_t value);
    // The stored custom settings become those of the configuration.
    PlotBuilder& custom_items(const HT_Custom_Configurations& items);
    // The output name the job object reports; none unless told.
    PlotBuilder& output_name(std::u16string name);

    // Gives the definition the capabilities of the builder, the plot
    // configuration and a shoebox with a new job object.
    void apply_to(HT_Plotter_Definition& definition) const;
    // A host standard definition with empty meta information and the
    // builder's capabilities and plot configuration.
    HT_Smart_Pointer<HT_Plotter_Definition> standard_definition() const;

  private:
    std::vector<HT_Media_Size> m_media_sizes;
    std::vector<HT_Media_Description> m_media_descriptions;
    std::vector<HT_ResColorMem_Entry> m_entries;
    std::vector<HT_Custom_Capability_Item> m_custom_capabilities;

    std::u16string m_size_key = u"ISO_A4";
    std::optional<std::u16string> m_size_name;
    HT_Printable_Area m_printable_area{0, 25.4f, 0, 12.7f};
    std::u16string m_source_name = u"P0";
    int m_copies = 1;
    bool m_media_flag = false;
    int m_selected_entry = 0;
    int m_selected_resolution = 0;
    std::optional<int> m_color_depth;
    std::vector<std::pair<std::u16string, std::int32_t>> m_custom_items;
    std::optional<std::u16string> m_output_name;
};

} // namespace hostsim
