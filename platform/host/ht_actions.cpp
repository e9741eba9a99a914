/*
 * Reads an action entry by number, giving a shared empty, disabled entry outside 0..127.
 */
#include "platform/host/ht_actions.h"

const HT_Action_Entry& HT_Action_Table::entry(int number) const {
    static const HT_Action_Entry none;
    return number >= 0 && number < size ? m_entries[static_cast<std::size_t>(number)] : none;
}
