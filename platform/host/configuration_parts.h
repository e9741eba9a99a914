#pragma once

// The parts of the host's plotter configuration: what the user chose.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/ht_host_part.h"

// The printable area of a medium: x from x_min to x_max, y from y_min to
// y_max, in the units of the medium's description.
struct HT_Printable_Area {
    float x_min = 0;
    float x_max = 0;
    float y_min = 0;
    float y_max = 0;
};

class HT_Media_Settings {
  public:
    bool get_flag() const { return m_flag; }
    void set_flag(bool flag) { m_flag = flag; }

  private:
    bool m_flag = false;
};

// The chosen medium: its size (the key of a media size of the capabilities,
// and the name the user saw), the printable area, the media source, the
// number of copies and the media settings.
class HT_Media_Configuration : public HT_Host_Part<HT_Media_Configuration> {
  public:
    const std::u16string& get_media_size_key() const { return m_size_key; }
    void set_media_size_key(std::u16string key) { m_size_key = std::move(key); }
    const std::u16string& get_media_size_name() const { return m_size_name; }
    void set_media_size_name(std::u16string name) { m_size_name = std::move(name); }

    const HT_Printable_Area& get_printable_area() const { return m_printable_area; }
    void set_printable_area(const HT_Printable_Area& area) { m_printable_area = area; }

    // "P0" .. "P3" name the printer's paper sources.
    const std::u16string& get_media_source_name() const { return m_source_name; }
    void set_media_source_name(std::u16string name) { m_source_name = std::move(name); }

    int get_copy_count() const { return m_copy_count; }
    void set_copy_count(int copies) { m_copy_count = copies; }

    const HT_Media_Settings& get_media_settings() const { return m_settings; }
    void set_media_settings(const HT_Media_Settings& settings) { m_settings = settings; }

  private:
    std::u16string m_size_key;
    std::u16string m_size_name;
    HT_Printable_Area m_printable_area;
    std::u16string m_source_name;
    int m_copy_count = 1;
    HT_Media_Settings m_settings;
};
class HT_Plotter_IO_Configuration : public HT_Host_Part<HT_Plotter_IO_Configuration> {};
class HT_Pen_Configuration : public HT_Host_Part<HT_Pen_Configuration> {};
class HT_InitTerm_Configuration : public HT_Host_Part<HT_InitTerm_Configuration> {};

// The settings of the chosen resolution-colour-memory entry: its colour-depth
// code (4 and 256 colour, -4 and -256 grey, -2 monochrome).
class HT_ResColorMem_Settings {
  public:
    int get_color_depth() const { return m_color_depth; }
    void set_color_depth(int code) { m_color_depth = code; }

  private:
    int m_color_depth = 0;
};

// Which resolution-colour-memory entry, and which of its resolutions, is
// chosen, and the settings that go with the choice.
class HT_ResColorMem_Configuration : public HT_Host_Part<HT_ResColorMem_Configuration> {
  public:
    int get_selected_entry() const { return m_selected_entry; }
    void set_selected_entry(int index) { m_selected_entry = index; }
    int get_selected_resolution() const { return m_selected_resolution; }
    void set_selected_resolution(int index) { m_selected_resolution = index; }

    const HT_ResColorMem_Settings& get_settings() const { return m_settings; }
    void set_settings(const HT_ResColorMem_Settings& settings) { m_settings = settings; }

  private:
    int m_selected_entry = 0;
    int m_selected_resolution = 0;
    HT_ResColorMem_Settings m_settings;
};

// Custom data holding one signed 32-bit value.
class HT_Std_Long_Custom_Data : public HT_Host_Part<HT_Std_Long_Custom_Data> {
  public:
    std::int32_t get_long_value() const { return m_value; }
    void set_long_value(std::int32_t value) { m_value = value; }

  private:
    std::int32_t m_value = 0;
};

class HT_Custom_Config_Item {
  public:
    explicit HT_Custom_Config_Item(std::u16string_view key) : m_key(key) {}

    const std::u16string& get_key() const { return m_key; }
    HT_Std_Long_Custom_Data* get_custom_data() { return &m_data; }
    const HT_Std_Long_Custom_Data* get_custom_data() const { return &m_data; }
    // Keeps a copy of the data's value.
    void set_data(const HT_Std_Long_Custom_Data* data);

  private:
    std::u16string m_key;
    HT_Std_Long_Custom_Data m_data;
};

class HT_Custom_Configurations : public HT_Host_Part<HT_Custom_Configurations> {
  public:
    // The item with the key, or null.
    HT_Custom_Config_Item* find(std::u16string_view key);
    const HT_Custom_Config_Item* find(std::u16string_view key) const;
    // The item with the key, made when there is none yet.
    HT_Custom_Config_Item& item(std::u16string_view key);
    const std::vector<HT_Custom_Config_Item>& get_items() const { return m_items; }

  private:
    std::vector<HT_Custom_Config_Item> m_items;
};

// Test control: records every item's set-data, in order, from start() on.
namespace custom_data_writes {

struct Write {
    std::u16string key;
    std::int32_t value;
    bool operator==(const Write&) const = default;
};

void start();
// What was written since start(); recording stops.
std::vector<Write> take();

} // namespace custom_data_writes
