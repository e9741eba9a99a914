#pragma once

// Loads a plug-in module the way the host does: the module is loaded by its
// absolute path, its application object starts, and the load is refused
// when that start fails. Unloading runs the application object's exit
// operation and unloads the module. Used by the tests and the host
// simulator.
#include <string>

#include "platform/win/libraries.h"

namespace platform {

class LoadedPlugin {
  public:
    // Empty when the load was refused.
    explicit LoadedPlugin(const std::u16string& path) noexcept;
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    explicit operator bool() const noexcept { return m_module != nullptr; }
    HMODULE module() const noexcept { return m_module; }
    // Why the load was refused: the last error LoadLibraryW set
    // (ERROR_BAD_EXE_FORMAT for a module that is not a whole one,
    // ERROR_ACCESS_DENIED for a folder, a pipe or a device); ERROR_SUCCESS
    // when the module was loaded.
    DWORD load_error() const noexcept { return m_load_error; }
    // An exported symbol of the module, or null.
    void* symbol(const char* name) const noexcept;
    // Unloads now; the object is empty afterwards.
    void unload() noexcept;

  private:
    HMODULE m_module;
    DWORD m_load_error;
};

} // namespace platform
