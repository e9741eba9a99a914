/*
 * Lookups over the capability parts' lists: linear searches by key for media sizes and custom
 * items, each giving the first match or null, and an index check on the resolution-colour-memory
 * entries.
 */
#include "platform/host/capability_parts.h"

#include <algorithm>

const HT_Media_Size* HT_Media_Capabilities::find_media_size(std::u16string_view key) const {
    const auto found = std::find_if(m_sizes.begin(), m_sizes.end(),
                                    [key](const HT_Media_Size& size) { return size.key == key; });
    return found == m_sizes.end() ? nullptr : &*found;
}

const HT_ResColorMem_Entry* HT_ResColorMem_Capabilities::get_entry(int index) const {
    // Negative indexes are refused first; the cast then compares in the vector's unsigned size
    // type.
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        return nullptr;
    }
    return &m_entries[static_cast<std::size_t>(index)];
}

const HT_Custom_Capability_Item* HT_Custom_Capabilities::find(std::u16string_view key) const {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [key](const HT_Custom_Capability_Item& item) { return item.key == key; });
    return found == m_items.end() ? nullptr : &*found;
}
