#pragma once

// The parts of the host's plotter capabilities: what the printer can do.
// The capability loader fills them from the driver description file.
#include <optional>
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

// How the host measures a medium: its description, named as the medium's
// size, gives the units of its printable area.
class HT_Media_Description {
  public:
    static constexpr int millimetres = 1;

    HT_Media_Description(std::u16string name, int units)
        : m_name(std::move(name)), m_units(units) {}

    const std::u16string& get_name() const { return m_name; }
    int units() const { return m_units; }

  private:
    std::u16string m_name;
    int m_units;
};

// The host's list of objects that have a name.
template <class Item> class HT_Object_List {
  public:
    HT_Object_List() = default;
    explicit HT_Object_List(std::vector<Item> items) : m_items(std::move(items)) {}

    const std::vector<Item>& items() const { return m_items; }
    // The first item of the name, or null.
    const Item* find(std::u16string_view name) const {
        for (const Item& item : m_items) {
            if (item.get_name() == name) {
                return &item;
            }
        }
        return nullptr;
    }

  private:
    std::vector<Item> m_items;
};

class HT_Media_Capabilities : public HT_Host_Part<HT_Media_Capabilities> {
  public:
    const std::vector<HT_Media_Size>& get_media_sizes() const { return m_sizes; }
    void set_media_sizes(std::vector<HT_Media_Size> sizes) { m_sizes = std::move(sizes); }
    // The size with the key, or null.
    const HT_Media_Size* find_media_size(std::u16string_view key) const;

    // Null when there is no list.
    const HT_Object_List<HT_Media_Description>* get_media_descriptions() const {
        return m_descriptions ? &*m_descriptions : nullptr;
    }
    void set_media_descriptions(std::optional<HT_Object_List<HT_Media_Description>> list) {
        m_descriptions = std::move(list);
    }

  private:
    std::vector<HT_Media_Size> m_sizes;
    std::optional<HT_Object_List<HT_Media_Description>> m_descriptions;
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
