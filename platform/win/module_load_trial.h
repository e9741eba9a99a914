#pragma once

// The trial load LoadLibraryW makes of a module before it loads it into the
// process. The dynamic linker trusts what a module's program headers and
// dynamic section say: a damaged one makes it read or write outside the
// module (a segmentation fault), fail one of its own assertions and end the
// process ("Inconsistency detected by ld.so", exit status 127), or not come
// back at all. Windows refuses such a module with ERROR_BAD_EXE_FORMAT; the
// stand-in learns that a module is such a one from a child process that
// loads it first and dies in the process's place.
#include <chrono>

namespace platform {

enum class LoadTrial {
    loaded,        // the child loaded it and unloaded it again
    refused,       // the dynamic linker refused it in the child with an error of its own
    broken,        // the child did not come back from the load: a signal, the dynamic
                   // linker's own exit, a sanitizer's report, or the time limit
    not_tried,     // no child could be made for want of memory
    no_process,    // no child could be made: the limit of processes is reached (EAGAIN)
    no_descriptor, // no pipe to hear the child by: the limit of open files is reached
};

// The longest a trial load may take before it counts as broken, unless a
// test set another limit.
inline constexpr std::chrono::milliseconds load_trial_limit = std::chrono::seconds(30);

// Loads the shared object at the native path as LoadLibraryW does (RTLD_NOW,
// RTLD_LOCAL) in a forked child whose standard streams are /dev/null, so that
// what the dynamic linker or a sanitizer says there is not seen, unloads it
// again and tells how that went. The child runs the module's constructors and
// destructors, as the process does when it loads and frees the module, but
// not its DllMain, and ends without running anything at exit. The host
// loads modules from its one thread: in a child of a process with other
// threads, the dynamic linker's locks could be held.
LoadTrial try_load_in_child(const char* native_path) noexcept;

// Test control: the time limit of the trial loads from now on.
void set_load_trial_limit(std::chrono::milliseconds limit);

} // namespace platform
