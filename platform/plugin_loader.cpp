/*
 * Ties a module's lifetime to the object. The constructor loads the module and records the error,
 * symbol looks up exports only while the module is loaded, and unload frees it at most once.
 */
#include "platform/plugin_loader.h"

#include <utility>

namespace platform {

LoadedPlugin::LoadedPlugin(const std::u16string& path) noexcept
    : m_module(LoadLibraryW(path.c_str())),
      m_load_error(m_module != nullptr ? ERROR_SUCCESS : GetLastError()) {}

LoadedPlugin::~LoadedPlugin() {
    unload();
}

void* LoadedPlugin::symbol(const char* name) const noexcept {
    return m_module ? reinterpret_cast<void*>(GetProcAddress(m_module, name)) : nullptr;
}

void LoadedPlugin::unload() noexcept {
    if (HMODULE module = std::exchange(m_module, nullptr)) {
        FreeLibrary(module);
    }
}

} // namespace platform
