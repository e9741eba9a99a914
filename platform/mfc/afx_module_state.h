#pragma once

// The class library's module state: per loaded module, its instance handle
// and its application object. One state is current at a time; code that
// must see its own module's state switches to it with AFX_MANAGE_STATE.
#include "platform/windows_types.h"

class CWinApp;

struct AFX_MODULE_STATE {
    AFX_MODULE_STATE() = default;
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    // The state that was current when the module started loading.
    AFX_MODULE_STATE* m_pPreviousState = nullptr;
    bool m_bAttached = false;
};

AFX_MODULE_STATE* AfxGetModuleState() noexcept;
// Makes the state current and returns the one that was.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) noexcept;
// The state of the calling module; every module links its own definition
// (the class library's per-module part).
AFX_MODULE_STATE* AfxGetStaticModuleState() noexcept;

HINSTANCE AfxGetInstanceHandle() noexcept;
HINSTANCE AfxGetResourceHandle() noexcept;
CWinApp* AfxGetApp() noexcept;

class AFX_MAINTAIN_STATE2 {
  public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) noexcept
        : m_previous(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_previous); }
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

  private:
    AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 afx_managed_state(state)

// The module-loading protocol of the class library, driven by the per-module part:
// a module's state becomes current before the module's static objects are
// constructed, so that its application object registers with it;
void AfxBeginModuleLoad(AFX_MODULE_STATE* state) noexcept;
// on attach the application object starts (its start-up failing refuses
// the load after its exit operation ran; a start-up that throws fails, one
// that runs out of memory with the last error ERROR_NOT_ENOUGH_MEMORY), on
// detach it exits;
BOOL AfxDllMain(AFX_MODULE_STATE* state, HINSTANCE instance, DWORD reason) noexcept;
// when the module is unloaded its state stops being current.
void AfxEndModule(AFX_MODULE_STATE* state) noexcept;
