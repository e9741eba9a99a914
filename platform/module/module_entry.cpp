// The class library's per-module part, linked into every plug-in module: the
// module's own state and its library entry point.
#include "platform/mfc/afx_module_state.h"

namespace {

// Becomes the current state before any other static object of the module is
// constructed (hence the priority), so that the module's application object
// registers with it; stops being current when the module is unloaded.
struct ModuleState {
    ModuleState() noexcept { AfxBeginModuleLoad(&state); }
    ~ModuleState() { AfxEndModule(&state); }
    AFX_MODULE_STATE state;
};

ModuleState module_state __attribute__((init_priority(101)));

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() noexcept {
    return &module_state.state;
}

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason,
                                                               void*) {
    return AfxDllMain(&module_state.state, instance, reason);
}
