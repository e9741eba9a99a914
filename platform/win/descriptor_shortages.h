#pragma once

// The opens the platform makes on the driver's and the host's behalf that
// the system refuses for want of a descriptor: EMFILE, the process's limit
// of open files (RLIMIT_NOFILE, as `ulimit -n` or `prlimit --nofile` sets
// it), or ENFILE, the system's. The driver that meets one tells only that a
// file could not be opened, or refuses the page; a host program learns the
// cause here. Each stand-in that opens a descriptor (a file, a lock file, a
// description file, a module, the pipe of a trial load) notes the errno of
// every open that fails.
#include <cstddef>

namespace platform {

// Whether the errno says that no descriptor was left: EMFILE, the process's
// limit of open files, or ENFILE, the system's.
bool out_of_descriptors(int error) noexcept;

// Counts the failed open when its errno is EMFILE or ENFILE; errno is left
// as it is.
void note_failed_open(int error) noexcept;

// Test controls (and what a host program asks): the opens refused for want
// of a descriptor since the process started or the count was reset, and the
// errno of the last of them (EMFILE or ENFILE; 0 while there is none).
std::size_t descriptor_shortages() noexcept;
int last_descriptor_shortage() noexcept;
void reset_descriptor_shortages() noexcept;

} // namespace platform
