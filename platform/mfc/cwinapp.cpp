/*
 * Registers the application object with the module state captured at construction. It unregisters
 * on destruction only while it is still the current one, and its start-up and exit defaults
 * succeed.
 */
#include "platform/mfc/cwinapp.h"

CWinApp::CWinApp(LPCWSTR app_name) noexcept
    : m_pszAppName(app_name), m_module_state(AfxGetModuleState()) {
    m_module_state->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
    if (m_module_state->m_pCurrentWinApp == this) {
        m_module_state->m_pCurrentWinApp = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()
