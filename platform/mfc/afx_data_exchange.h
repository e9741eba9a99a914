#pragma once

// The class library's data exchange between a dialog's members and its
// controls. The driver's dialogs only bind member control objects to their
// controls; no values pass.
#include "platform/windows_types.h"

class CWnd;

class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) noexcept
        : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) {}

    CWnd* m_pDlgWnd;
    // TRUE: from the controls to the members; FALSE: the other way.
    BOOL m_bSaveAndValidate;
};

// Binds the member control object to the dialog's control with the id, on
// the first exchange. The stand-in refuses an id that the dialog lacks
// (std::logic_error).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
