#pragma once

// The parts of the host's plotter configuration: what the user chose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ht_host_part.h"

class HT_Media_Configuration : public HT_Host_Part<HT_Media_Configuration> {};
class HT_Plotter_IO_Configuration : public HT_Host_Part<HT_Plotter_IO_Configuration> {};
class HT_Pen_Configuration : public HT_Host_Part<HT_Pen_Configuration> {};
class HT_InitTerm_Configuration : public HT_Host_Part<HT_InitTerm_Configuration> {};

// Which resolution-colour-memory entry, and which of its resolutions, is chosen.
class HT_ResColorMem_Configuration : public HT_Host_Part<HT_ResColorMem_Configuration> {
  public:
    int get_selected_entry() const { return m_selected_entry; }
    void set_selected_entry(int index) { m_selected_entry = index; }
    int get_selected_resolution() const { return m_selected_resolution; }
    void set_selected_resolution(int index) { m_selected_resolution = index; }

  private:
    int m_selected_entry = 0;
    int m_selected_resolution = 0;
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
    explicit HT_Custom_Config_Item(std::u16string key) : m_key(std::move(key)) {}

    const std::u16string& get_key() const { return m_key; }
    HT_Std_Long_Custom_Data* get_custom_data() { return &m_data; }
    const HT_Std_Long_Custom_Data* get_custom_data() const { return &m_data; }
    // Keeps a copy of the data's value.
    void set_data(const HT_Std_Long_Custom_Data* data) {
        m_data.set_long_value(data ? data->get_long_value() : 0);
    }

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
