#pragma once

// A dialog's control as the object of its class.
#include <stdexcept>
#include <string>

#include "platform/mfc/cwnd.h"

template <class Control> Control& dialog_control(const CWnd& dialog, int id) {
    auto* control = dynamic_cast<Control*>(dialog.GetDlgItem(id));
    if (control == nullptr) {
        throw std::logic_error("control " + std::to_string(id) + " is of another class");
    }
    return *control;
}
