#pragma once

// The class library's application object. Constructing one registers it
// with the current module state; the library entry calls its start-up
// operation when the module is loaded and its exit operation when the
// module is unloaded.
#include "platform/mfc/afx_module_state.h"
#include "platform/mfc/ccmdtarget.h"
#include "platform/windows_types.h"

class CWinApp : public CCmdTarget {
  public:
    explicit CWinApp(LPCWSTR app_name = nullptr) noexcept;
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    LPCWSTR m_pszAppName;

    DECLARE_MESSAGE_MAP()

  private:
    AFX_MODULE_STATE* m_module_state;
};
