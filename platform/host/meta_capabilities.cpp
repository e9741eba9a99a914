/*
 * Implements HT_Model's range-checked item access and the copying of HT_Meta_Capabilities. Its
 * copy constructor fills the family and model through copy_of_part, and its clone can be made to
 * fail by a host fault.
 */
#include "platform/host/meta_capabilities.h"

#include "platform/host/host_faults.h"

namespace {

bool in_range(int index, int count) {
    return index >= 0 && index < count;
}

// A static empty string, so get_text_item can return a reference even for an index out of range.
const std::u16string& no_text() {
    static const std::u16string empty;
    return empty;
}

} // namespace

void HT_Model::set_numeric_item(int index, int value) {
    if (in_range(index, numeric_items)) {
        m_numeric_items[index] = value;
    }
}

// With three numeric items, an index such as 3 or -1 reads as 0.
int HT_Model::get_numeric_item(int index) const {
    return in_range(index, numeric_items) ? m_numeric_items[index] : 0;
}

void HT_Model::set_text_item(int index, std::u16string text) {
    if (in_range(index, text_items)) {
        m_text_items[index] = std::move(text);
    }
}

const std::u16string& HT_Model::get_text_item(int index) const {
    return in_range(index, text_items) ? m_text_items[index] : no_text();
}

HT_Meta_Capabilities::HT_Meta_Capabilities(const HT_Meta_Capabilities& other)
    : HT_Host_Part(other), m_driver_path(other.m_driver_path), m_version_text(other.m_version_text),
      m_company_text(other.m_company_text), m_numeric_item(other.m_numeric_item),
      m_family(copy_of_part(other.m_family.get(), u"HT_Meta_Capabilities::clone")),
      m_model(copy_of_part(other.m_model.get(), u"HT_Meta_Capabilities::clone")) {}

HT_Meta_Capabilities* HT_Meta_Capabilities::clone() const {
    // When a test has armed this fault, clone returns null before anything is copied.
    if (host_faults::refused("HT_Meta_Capabilities::clone")) {
        return nullptr;
    }
    return HT_Host_Part::clone();
}

void HT_Meta_Capabilities::set_family(const HT_Family* family) {
    replace_with_copy(m_family, family, "set_family", u"HT_Meta_Capabilities::set_family");
}

void HT_Meta_Capabilities::set_model(const HT_Model* model) {
    replace_with_copy(m_model, model, "set_model", u"HT_Meta_Capabilities::set_model");
}
