#pragma once

// Whether two status records are of one file: the same device and inode.
#include <sys/stat.h>

namespace output_files {

inline bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace output_files
