#pragma once

// A dialog's controls as the objects of their classes.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/mfc/afx_controls.h"
#include "platform/mfc/cwnd.h"

template <class Control> Control& dialog_control(const CWnd& dialog, int id) {
    auto* control = dynamic_cast<Control*>(dialog.GetDlgItem(id));
    if (control == nullptr) {
        throw std::logic_error("control " + std::to_string(id) + " is of another class");
    }
    return *control;
}

// The index of the list's first entry whose item data is the value; -1 for
// none.
inline int entry_carrying(const CComboBox& list, std::int32_t value) {
    const int count = list.GetCount();
    for (int index = 0; index < count; ++index) {
        if (static_cast<std::int32_t>(list.GetItemData(index)) == value) {
            return index;
        }
    }
    return -1;
}

// The check state that shows a flag.
inline int check_of(std::int32_t value) noexcept {
    return value != 0 ? BST_CHECKED : BST_UNCHECKED;
}

// The flag toggled between 0 and 1, with its box showing the new value.
inline void toggle(std::int32_t& value, CButton& box) {
    value = value != 0 ? 0 : 1;
    box.SetCheck(check_of(value));
}
