#include "platform/host/configuration_parts.h"

#include <algorithm>

HT_Custom_Config_Item* HT_Custom_Configurations::find(std::u16string_view key) {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [key](const HT_Custom_Config_Item& item) { return item.get_key() == key; });
    return found == m_items.end() ? nullptr : &*found;
}

const HT_Custom_Config_Item* HT_Custom_Configurations::find(std::u16string_view key) const {
    return const_cast<HT_Custom_Configurations*>(this)->find(key);
}

HT_Custom_Config_Item& HT_Custom_Configurations::item(std::u16string_view key) {
    if (HT_Custom_Config_Item* found = find(key)) {
        return *found;
    }
    return m_items.emplace_back(std::u16string(key));
}
