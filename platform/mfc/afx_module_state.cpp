/*
 * Keeps the current module state as a pointer that falls back to one program-wide state when it is
 * null. Around a module's application object it runs the attach and detach steps.
 * AfxBeginModuleLoad makes a module's state current and saves the previous one. AfxDllMain puts
 * that saved state back after start-up. AfxEndModule undoes the switch only if it is still in
 * effect.
 */
#include "platform/mfc/afx_module_state.h"

#include <new>

#include "platform/mfc/cwinapp.h"

namespace {

AFX_MODULE_STATE& program_state() {
    // As a function-local static, this is built on first use, so it exists whenever anything first
    // asks for it.
    static AFX_MODULE_STATE state;
    return state;
}

AFX_MODULE_STATE*& current_state() {
    static AFX_MODULE_STATE* current = nullptr;
    return current;
}

// The application's start-up; an exception fails it, as the class library
// catches every exception of InitInstance.
bool started_up(CWinApp& app) noexcept {
    try {
        return app.InitInstance() != FALSE;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
    }
    return false;
}

} // namespace

AFX_MODULE_STATE* AfxGetModuleState() noexcept {
    // A null current pointer means the program state, so the getters below always get a state.
    AFX_MODULE_STATE* current = current_state();
    return current ? current : &program_state();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) noexcept {
    // This returns the program state's address even when the pointer was null. Restoring that
    // value later behaves the same as null.
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    current_state() = state;
    return previous;
}

HINSTANCE AfxGetInstanceHandle() noexcept {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() noexcept {
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

CWinApp* AfxGetApp() noexcept {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

void AfxBeginModuleLoad(AFX_MODULE_STATE* state) noexcept {
    state->m_pPreviousState = AfxSetModuleState(state);
}

BOOL AfxDllMain(AFX_MODULE_STATE* state, HINSTANCE instance, DWORD reason) noexcept {
    if (reason == DLL_PROCESS_ATTACH) {
        // The module's own state is current while InitInstance runs, so AfxGetApp and the handle
        // getters see this module.
        AfxSetModuleState(state);
        state->m_hCurrentInstanceHandle = instance;
        state->m_hCurrentResourceHandle = instance;
        CWinApp* app = state->m_pCurrentWinApp;
        BOOL started = TRUE;
        if (app != nullptr && !started_up(*app)) {
            // ExitInstance still runs when start-up fails, before the load is refused.
            app->ExitInstance();
            started = FALSE;
        }
        // Only a module that attached runs ExitInstance on detach.
        state->m_bAttached = started != FALSE;
        // Puts back the state that AfxBeginModuleLoad saved when loading began.
        AfxSetModuleState(state->m_pPreviousState);
        return started;
    }
    if (reason == DLL_PROCESS_DETACH && state->m_bAttached) {
        // The module's state stays current for ExitInstance and is restored when this block ends.
        AFX_MANAGE_STATE(state);
        if (state->m_pCurrentWinApp != nullptr) {
            state->m_pCurrentWinApp->ExitInstance();
        }
        state->m_bAttached = false;
    }
    return TRUE;
}

void AfxEndModule(AFX_MODULE_STATE* state) noexcept {
    // Changes nothing if another state has since become current.
    if (current_state() == state) {
        current_state() = state->m_pPreviousState;
    }
}
