#pragma once

// A folder opened again as ".." of a folder below it, after a walk or a
// removal that went down from it gave its descriptor back, and known again
// by its status as first found: a folder moved there meanwhile is not taken
// for it.
#include <sys/stat.h>

namespace output_files {

// The folder above the one open at below, opened with the flags (O_PATH or
// O_RDONLY; O_DIRECTORY and O_CLOEXEC are added) when it is the folder of
// the status; -1 with errno set otherwise, ESTALE when another folder stands
// there now. Safe in a signal handler.
int open_folder_above(int below, const struct stat& known, int flags) noexcept;

} // namespace output_files
