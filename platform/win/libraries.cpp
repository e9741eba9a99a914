#include "platform/win/libraries.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/resource_library_interface.h"
#include "platform/win/files.h"
#include "platform/win/module_image_check.h"
#include "platform/win/module_load_trial.h"

// A module handle points at the record of the loaded library.
struct HINSTANCE__ {
    void* library;
    std::u16string path;
    int references;
};

namespace {

constexpr DWORD error_invalid_handle = 6;
constexpr DWORD error_dll_init_failed = 1114;

std::map<void*, std::unique_ptr<HINSTANCE__>>& modules() {
    static std::map<void*, std::unique_ptr<HINSTANCE__>> loaded;
    return loaded;
}

std::vector<platform::LibraryEvent>& events() {
    static std::vector<platform::LibraryEvent> log;
    return log;
}

void record(platform::LibraryEvent::Kind kind, std::u16string_view path, int references,
            DWORD error = ERROR_SUCCESS, std::string_view reason = {}) {
    try {
        events().push_back({kind, std::u16string(path), references, error, std::string(reason)});
    } catch (...) {
        // The log is a test aid only.
    }
}

HINSTANCE__* find_module(HMODULE module) {
    for (const auto& [library, record] : modules()) {
        if (record.get() == module) {
            return record.get();
        }
    }
    return nullptr;
}

// Refuses a load: the last error, and the event that tells of it and why.
HMODULE refuse(std::u16string_view path, DWORD error, std::string_view reason = {}) noexcept {
    SetLastError(error);
    record(platform::LibraryEvent::Kind::load_refused, path, 0, error, reason);
    return nullptr;
}

// Whether the process's limit of address space (RLIMIT_AS) keeps it from
// mapping the length, which the limit would hold: an anonymous mapping of it
// that takes no memory is tried and undone. A length beyond the limit, or
// beyond the address space of a process without one, is no shortage: only a
// damaged module asks for it.
bool short_of_address_space(std::uint64_t length) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        length > limit.rlim_cur) {
        return false;
    }
    void* const room =
        ::mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return errno == ENOMEM;
    }
    ::munmap(room, length);
    return false;
}

// Whether the dynamic linker's message says that it could not map a
// segment of a module, which it says whatever the system's cause: a lack of
// address space among them, or a file system that refuses code.
bool maps_no_segment(std::string_view message) {
    return message.ends_with("failed to map segment from shared object") ||
           message.ends_with("cannot map zero-fill pages");
}

// Refuses the load of the module at the native path, whose loadable segments
// take the mapped length, that the dynamic linker refused, with its message:
// that names the module itself when the module is at fault (headers it
// rejects, a symbol the module needs that nothing gives), which is left out
// of the reason, and a library the module needs when that one is missing or
// cannot be loaded. A segment it could not map where the process's limit of
// address space leaves no room for the module is no fault of the module's:
// the load is refused for want of memory.
HMODULE refuse_as_the_linker_did(std::u16string_view path, const std::string& native,
                                 std::uint64_t mapped_length) {
    const char* said = dlerror();
    std::string_view message = said != nullptr ? said : "";
    if (maps_no_segment(message) && short_of_address_space(mapped_length)) {
        return refuse(path, ERROR_NOT_ENOUGH_MEMORY);
    }
    const std::string own = native + ": ";
    const bool its_own = message.starts_with(own);
    if (its_own) {
        message.remove_prefix(own.size());
    }
    return refuse(path, its_own ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND,
                  "is refused by the dynamic linker: " + std::string(message));
}

DllEntryPoint entry_point(void* library) {
    return reinterpret_cast<DllEntryPoint>(dlsym(library, "DllMain"));
}

std::u16string program_path() {
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return platform::from_native_path(buffer);
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR file_name) noexcept {
    try {
        const std::u16string path = file_name ? file_name : u"";
        const std::string native = platform::to_native_path(path);
        if (native.empty() || native.front() != '/') {
            return refuse(path, ERROR_MOD_NOT_FOUND);
        }
        // The dynamic linker would touch the pages of a module cut short
        // and end the process with a bus error; Windows refuses it.
        std::string finding;
        std::uint64_t mapped_length = 0;
        switch (platform::check_module_image(native.c_str(), &finding, nullptr, &mapped_length)) {
        case platform::ModuleImage::whole:
            break;
        case platform::ModuleImage::unreadable:
            return refuse(path, ERROR_MOD_NOT_FOUND, finding);
        case platform::ModuleImage::not_regular:
            return refuse(path, ERROR_ACCESS_DENIED, finding);
        case platform::ModuleImage::damaged:
            return refuse(path, ERROR_BAD_EXE_FORMAT, finding);
        case platform::ModuleImage::no_memory:
            return refuse(path, ERROR_NOT_ENOUGH_MEMORY);
        case platform::ModuleImage::no_descriptor:
            return refuse(path, ERROR_TOO_MANY_OPEN_FILES,
                          "cannot be opened: the limit of open files is reached");
        }
        // Headers that are whole can still be damaged in ways the dynamic
        // linker does not survive: a child process loads the module first.
        switch (platform::try_load_in_child(native.c_str())) {
        case platform::LoadTrial::loaded:
        case platform::LoadTrial::refused:
            break;
        case platform::LoadTrial::broken:
            return refuse(path, ERROR_BAD_EXE_FORMAT, platform::not_whole_module);
        case platform::LoadTrial::not_tried:
            return refuse(path, ERROR_NOT_ENOUGH_MEMORY);
        case platform::LoadTrial::no_process:
            return refuse(path, ERROR_NO_PROC_SLOTS,
                          "cannot be tried in a child process: the limit of processes is reached");
        case platform::LoadTrial::no_descriptor:
            return refuse(path, ERROR_TOO_MANY_OPEN_FILES,
                          "cannot be tried in a child process: the limit of open files is reached");
        }
        void* library = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return refuse_as_the_linker_did(path, native, mapped_length);
        }
        if (const auto found = modules().find(library); found != modules().end()) {
            HINSTANCE__* module = found->second.get();
            ++module->references;
            record(platform::LibraryEvent::Kind::loaded, path, module->references);
            return module;
        }
        auto owned = std::make_unique<HINSTANCE__>(HINSTANCE__{library, path, 1});
        HINSTANCE__* module = owned.get();
        modules().emplace(library, std::move(owned));
        if (const DllEntryPoint entry = entry_point(library)) {
            SetLastError(ERROR_SUCCESS);
            if (!entry(module, DLL_PROCESS_ATTACH, nullptr)) {
                const DWORD error = GetLastError() == ERROR_NOT_ENOUGH_MEMORY
                                        ? ERROR_NOT_ENOUGH_MEMORY
                                        : error_dll_init_failed;
                entry(module, DLL_PROCESS_DETACH, nullptr);
                modules().erase(library);
                dlclose(library);
                return refuse(path, error);
            }
        }
        record(platform::LibraryEvent::Kind::loaded, path, 1);
        return module;
    } catch (...) {
        // Only an allocation throws here.
        return refuse(file_name != nullptr ? file_name : u"", ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL FreeLibrary(HMODULE module) noexcept {
    HINSTANCE__* record_of_module = find_module(module);
    if (record_of_module == nullptr) {
        SetLastError(error_invalid_handle);
        return FALSE;
    }
    void* library = record_of_module->library;
    const int references = --record_of_module->references;
    record(platform::LibraryEvent::Kind::freed, record_of_module->path, references);
    if (references == 0) {
        if (const DllEntryPoint entry = entry_point(library)) {
            entry(module, DLL_PROCESS_DETACH, nullptr);
        }
        modules().erase(library);
    }
    dlclose(library);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) noexcept {
    const HINSTANCE__* found = find_module(module);
    if (found == nullptr || name == nullptr) {
        SetLastError(error_invalid_handle);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(dlsym(found->library, name));
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) noexcept {
    try {
        std::u16string path;
        if (module == nullptr) {
            path = program_path();
        } else if (const HINSTANCE__* found = find_module(module)) {
            path = found->path;
        } else {
            SetLastError(error_invalid_handle);
            return 0;
        }
        if (size == 0 || buffer == nullptr) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        if (path.size() < size) {
            std::copy(path.begin(), path.end(), buffer);
            buffer[path.size()] = u'\0';
            SetLastError(ERROR_SUCCESS);
            return static_cast<DWORD>(path.size());
        }
        std::copy_n(path.begin(), size - 1, buffer);
        buffer[size - 1] = u'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) noexcept {
    const HINSTANCE__* found = find_module(instance);
    if (found == nullptr || buffer == nullptr || capacity <= 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    const auto load = reinterpret_cast<platform::ResourceStringFunction>(
        dlsym(found->library, platform::resource_string_symbol));
    if (load == nullptr) {
        buffer[0] = u'\0';
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return load(id, buffer, capacity);
}

namespace platform {

const std::vector<LibraryEvent>& library_events() {
    return events();
}

void clear_library_events() {
    events().clear();
}

} // namespace platform
