#pragma once

// The parts of the host's plotter capabilities: what the printer can do.
// The capability loader fills them from the driver description file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/ht_host_part.h"

struct HT_Media_Size {
    std::u16string key;  // the same in every language build
    std::u16string name; // the localised name the user sees
    double width_mm = 0;
    double height_mm = 0;
};

class HT_Media_Capabilities : public HT_Host_Part<HT_Media_Capabilities> {
  public:
    const std::vector<HT_Media_Size>& get_media_sizes() const { return m_sizes; }
    void set_media_sizes(std::vector<HT_Media_Size> sizes) { m_sizes = std::move(sizes); }
    // The size with the key, or null.
    const HT_Media_Size* find_media_size(std::u16string_view key) const;

  private:
    std::vector<HT_Media_Size> m_sizes;
};

// Besides its settings, the host's IO capabilities take (group, feature)
// pairs; the stand-in keeps every pair it was given, in order.
class HT_Plotter_IO_Capabilities : public HT_Host_Part<HT_Plotter_IO_Capabilities> {
  public:
    void add_feature(int group, int feature) { m_features.emplace_back(group, feature); }
    const std::vector<std::pair<int, int>>& get_features() const { return m_features; }

  private:
    std::vector<std::pair<int, int>> m_features;
};

class HT_Pen_Capabilities : public HT_Host_Part<HT_Pen_Capabilities> {};
class HT_Raster_Capabilities : public HT_Host_Part<HT_Raster_Capabilities> {};
class HT_Linetype_Capabilities : public HT_Host_Part<HT_Linetype_Capabilities> {};
class HT_InitTerm_Capabilities : public HT_Host_Part<HT_InitTerm_Capabilities> {};

struct HT_Resolution {
    float x = 0; // dots per inch
    float y = 0;
};

// One resolution-colour-memory entry: a colour system (0 8-bit palette,
// 1 32-bit RGB, 2 bitonal), a colour-depth code (4 and 256 colour, -4 and
// -256 grey, -2 monochrome) and the resolutions offered with it.
struct HT_ResColorMem_Entry {
    int color_system = 0;
    int color_depth = 0;
    std::vector<HT_Resolution> resolutions;
};

class HT_ResColorMem_Capabilities : public HT_Host_Part<HT_ResColorMem_Capabilities> {
  public:
    const std::vector<HT_ResColorMem_Entry>& get_entries() const { return m_entries; }
    void set_entries(std::vector<HT_ResColorMem_Entry> entries) { m_entries = std::move(entries); }
    // The entry at the index, or null when there is none.
    const HT_ResColorMem_Entry* get_entry(int index) const;

  private:
    std::vector<HT_ResColorMem_Entry> m_entries;
};

struct HT_Custom_Capability_Item {
    std::u16string key;
    std::u16string text; // the value of a text item; empty for the others
};

class HT_Custom_Capabilities : public HT_Host_Part<HT_Custom_Capabilities> {
  public:
    const std::vector<HT_Custom_Capability_Item>& get_items() const { return m_items; }
    void set_items(std::vector<HT_Custom_Capability_Item> items) { m_items = std::move(items); }
    // The item with the key, or null.
    const HT_Custom_Capability_Item* find(std::u16string_view key) const;

  private:
    std::vector<HT_Custom_Capability_Item> m_items;
};
