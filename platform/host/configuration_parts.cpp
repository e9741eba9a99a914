/*
 * Custom configuration items keep a copy of long custom data and are found or made by key in a
 * vector. A process-wide write log, switched on by start() and emptied by take(), records each
 * set_data call as a key and value.
 */
#include "platform/host/configuration_parts.h"

#include <algorithm>
#include <utility>

namespace {

struct WriteLog {
    bool recording = false;
    std::vector<custom_data_writes::Write> writes;
};

WriteLog& write_log() {
    static WriteLog log;
    return log;
}

} // namespace

void HT_Custom_Config_Item::set_data(const HT_Std_Long_Custom_Data* data) {
    // Null data stores 0 rather than keeping the old value.
    m_data.set_long_value(data ? data->get_long_value() : 0);
    if (write_log().recording) {
        write_log().writes.push_back({m_key, m_data.get_long_value()});
    }
}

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
    // emplace_back may reallocate, so pointers from earlier find or item calls can stop being
    // valid.
    return m_items.emplace_back(key);
}

namespace custom_data_writes {

void start() {
    write_log() = {true, {}};
}

std::vector<Write> take() {
    write_log().recording = false;
    return std::exchange(write_log().writes, {});
}

} // namespace custom_data_writes
