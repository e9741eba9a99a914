/*
 * Binds a dialog's member control object to its child window by subclassing that window.
 */
#include "platform/mfc/afx_data_exchange.h"

#include <stdexcept>
#include <string>

#include "platform/mfc/cwnd.h"
#include "platform/win/window_manager.h"

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // An object that is already bound is left as it is, so every exchange after the first does
    // nothing.
    if (control.m_hWnd != nullptr) {
        return;
    }
    const HWND dialog = exchange->m_pDlgWnd->m_hWnd;
    // On failure the error names the control id and the dialog's template id.
    if (!control.SubclassWindow(GetDlgItem(dialog, id))) {
        throw std::logic_error("cannot bind control " + std::to_string(id) +
                               " of the dialog of template " +
                               std::to_string(platform::dialog_template_id(dialog)));
    }
}
