/*
 * Holds a driver's descriptive data as three host parts, each deriving from HT_Host_Part with
 * itself as the argument. HT_Meta_Capabilities keeps the driver path, version and company texts
 * and owns one HT_Family and one HT_Model. HT_Model keeps fixed numbers of numbered items, three
 * numbers and six texts, reached only through range-checked accessors. Beside them it holds plain
 * texts, a list of integer pairs and a flag.
 */
#pragma once

// The host's meta information about a driver: what it tells the user about
// the printer model and family, the driver's version and where it lies.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/ht_host_part.h"

class HT_Family : public HT_Host_Part<HT_Family> {
  public:
    void set_numeric_item(int value) { m_numeric_item = value; }
    int get_numeric_item() const { return m_numeric_item; }
    void set_descriptor(std::u16string text) { m_descriptor = std::move(text); }
    const std::u16string& get_descriptor() const { return m_descriptor; }
    void set_info(std::u16string text) { m_info = std::move(text); }
    const std::u16string& get_info() const { return m_info; }

  private:
    int m_numeric_item = 0;
    std::u16string m_descriptor;
    std::u16string m_info;
};

class HT_Model : public HT_Host_Part<HT_Model> {
  public:
    // These counts size the item arrays and bound every index the accessors accept, so changing
    // one changes which indexes are kept and which are ignored.
    static constexpr int numeric_items = 3;
    static constexpr int text_items = 6;

    // Items are numbered from 0; an index out of range is ignored.
    void set_numeric_item(int index, int value);
    int get_numeric_item(int index) const;
    void set_text_item(int index, std::u16string text);
    const std::u16string& get_text_item(int index) const;

    void set_pairs(std::vector<std::pair<int, int>> pairs) { m_pairs = std::move(pairs); }
    const std::vector<std::pair<int, int>>& get_pairs() const { return m_pairs; }
    void set_descriptor(std::u16string text) { m_descriptor = std::move(text); }
    const std::u16string& get_descriptor() const { return m_descriptor; }
    void set_info(std::u16string text) { m_info = std::move(text); }
    const std::u16string& get_info() const { return m_info; }
    void set_os_text(std::u16string text) { m_os_text = std::move(text); }
    const std::u16string& get_os_text() const { return m_os_text; }
    void set_locale_text(std::u16string text) { m_locale_text = std::move(text); }
    const std::u16string& get_locale_text() const { return m_locale_text; }
    void set_flag(bool flag) { m_flag = flag; }
    bool get_flag() const { return m_flag; }

  private:
    // Value-initialised, so numeric items never set read as 0.
    std::array<int, numeric_items> m_numeric_items{};
    std::array<std::u16string, text_items> m_text_items;
    std::vector<std::pair<int, int>> m_pairs;
    std::u16string m_descriptor;
    std::u16string m_info;
    std::u16string m_os_text;
    std::u16string m_locale_text;
    bool m_flag = false;
};

class HT_Meta_Capabilities : public HT_Host_Part<HT_Meta_Capabilities> {
  public:
    HT_Meta_Capabilities() = default;
    // Declared by hand because an implicit copy would be deleted for the unique_ptr members; the
    // definition gives the copy parts of its own through copy_of_part.
    HT_Meta_Capabilities(const HT_Meta_Capabilities& other);

    // Null also when a test armed host_faults::refuse_once("HT_Meta_Capabilities::clone").
    HT_Meta_Capabilities* clone() const override;

    void set_driver_path(std::u16string text) { m_driver_path = std::move(text); }
    const std::u16string& get_driver_path() const { return m_driver_path; }
    void set_version_text(std::u16string text) { m_version_text = std::move(text); }
    const std::u16string& get_version_text() const { return m_version_text; }
    void set_company_text(std::u16string text) { m_company_text = std::move(text); }
    const std::u16string& get_company_text() const { return m_company_text; }
    void set_numeric_item(int value) { m_numeric_item = value; }
    int get_numeric_item() const { return m_numeric_item; }

    // Keep copies of what they are given.
    void set_family(const HT_Family* family);
    void set_model(const HT_Model* model);
    // The returned pointers stay owned by this object. They are null until a setter has stored a
    // copy and may change when set_family or set_model replaces it.
    const HT_Family* get_family() const { return m_family.get(); }
    const HT_Model* get_model() const { return m_model.get(); }

  private:
    std::u16string m_driver_path;
    std::u16string m_version_text;
    std::u16string m_company_text;
    int m_numeric_item = 0;
    // Owned here, so destroying or reassigning the capabilities destroys the family and model with
    // them.
    std::unique_ptr<HT_Family> m_family;
    std::unique_ptr<HT_Model> m_model;
};
