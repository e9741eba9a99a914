/*
 * Dispatches a window message by walking the message maps from the object's own class through its
 * bases and running the first entry that takes the message.
 */
#include "platform/mfc/ccmdtarget.h"

namespace {

bool entry_takes(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wparam) {
    if (entry.nMessage != message) {
        return false;
    }
    if (message != WM_COMMAND) {
        return true;
    }
    const UINT id = LOWORD(wparam);
    // For WM_COMMAND, the notification code must match the high word and the control id in the low
    // word must lie within the entry's range. For example, BN_CLICKED in the high word with 1001
    // in the low word matches an entry for id 1001.
    return entry.nCode == HIWORD(wparam) && id >= entry.nID && id <= entry.nLastID;
}

} // namespace

CCmdTarget::~CCmdTarget() = default;

bool CCmdTarget::DispatchMessageMap(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // The walk stops when a base map function returns null, as AFX_NO_BASE_MAP does.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pfnGetBaseMap()) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
            if (entry_takes(*entry, message, wparam)) {
                result = entry->pfn(*this, wparam, lparam);
                return true;
            }
        }
    }
    return false;
}

// This map is empty and its base is AFX_NO_BASE_MAP, so every chain that reaches CCmdTarget ends
// here without a match.
BEGIN_MESSAGE_MAP(CCmdTarget, AFX_NO_BASE_MAP)
END_MESSAGE_MAP()
