#pragma once

// Library loading in the manner of Windows, over the dynamic linker. A
// library is loaded only by an absolute path (a bare name would go through
// the system's search path), and only when it is a whole shared object
// (module_image_check.h) that a child process loaded and unloaded first
// (module_load_trial.h): the dynamic linker would end the process with a bus
// error on a module cut short, and with a segmentation fault, its own exit or
// no end at all on one whose headers are damaged, where Windows refuses a
// damaged module with ERROR_BAD_EXE_FORMAT, and so does LoadLibraryW; so it
// does when the dynamic linker refuses the file itself. A missing or
// unreadable file, or one that needs a library that is missing, is refused
// with ERROR_MOD_NOT_FOUND, a folder, a pipe or a device with
// ERROR_ACCESS_DENIED, without being opened, a load whose check or trial
// finds no memory left, or whose segments the dynamic linker cannot map
// where the limit of address space leaves no room for them, with
// ERROR_NOT_ENOUGH_MEMORY, one whose trial finds
// no process left with ERROR_NO_PROC_SLOTS, and one that finds no descriptor
// left (the limit of open files) to open the file or the trial's pipe by
// with ERROR_TOO_MANY_OPEN_FILES. The library events say why
// in plain words. Loading a
// library that has an entry point ("DllMain") runs its attach step on first
// load; a FALSE from the entry detaches and unloads it again and the load
// fails, with ERROR_NOT_ENOUGH_MEMORY when the entry left that last error
// (its start-up ran out of memory), else with ERROR_DLL_INIT_FAILED. The
// last FreeLibrary runs the detach step before unloading.
#include <string>
#include <vector>

#include "platform/windows_types.h"

// The entry point a library may export under this name.
using DllEntryPoint = BOOL (*)(HINSTANCE instance, DWORD reason, void* reserved);

HMODULE LoadLibraryW(LPCWSTR file_name) noexcept;
BOOL FreeLibrary(HMODULE module) noexcept;
FARPROC GetProcAddress(HMODULE module, const char* name) noexcept;

// The full path by which the module was loaded; null names the program. A
// path that does not fit is cut to size - 1 characters and terminated, and
// the result is size with ERROR_INSUFFICIENT_BUFFER; 0 with
// ERROR_NOT_ENOUGH_MEMORY when memory runs out.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) noexcept;

// Copies the library's text with the given id (cut to capacity - 1
// characters, terminated) and returns its length; 0 when there is none.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) noexcept;

namespace platform {

struct LibraryEvent {
    enum class Kind { loaded, load_refused, freed };
    Kind kind;
    std::u16string path;
    int references_left; // after the event
    DWORD error;         // the last error a refused load set; ERROR_SUCCESS otherwise
    // Why a load was refused, in plain words that follow the file's name:
    // what the check of the module found (check_module_image), "is refused
    // by the dynamic linker: " with its message ("undefined symbol: f",
    // "libx.so: cannot open shared object file: No such file or directory"),
    // that the trial load found no process to run in, or that the limit of
    // open files is reached; empty where the last error says all (no memory,
    // a library entry that failed).
    std::string reason;
};

// Test controls: every load, refused load and free since the last clear.
const std::vector<LibraryEvent>& library_events();
void clear_library_events();

} // namespace platform
