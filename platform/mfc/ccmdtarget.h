#pragma once

// The class library's base of every object that takes messages through a
// message map.
#include "platform/mfc/afx_message_map.h"
#include "platform/windows_types.h"

class CCmdTarget {
  public:
    CCmdTarget() noexcept = default;
    virtual ~CCmdTarget();
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the first handler that the maps of the object's class and its
    // bases list for the message; false when none does.
    bool DispatchMessageMap(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

    DECLARE_MESSAGE_MAP()
};
