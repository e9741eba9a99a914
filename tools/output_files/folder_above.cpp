/*
 * Opens ".." of a folder and keeps it only when its status is the same file as the one known.
 */
#include "tools/output_files/folder_above.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tools/output_files/same_file.h"

namespace output_files {

int open_folder_above(int below, const struct stat& known, int flags) noexcept {
    const int above = ::openat(below, "..", flags | O_DIRECTORY | O_CLOEXEC);
    if (above < 0) {
        return -1;
    }
    struct stat status {};
    // A failed fstat keeps its errno; a different file at ".." gives ESTALE.
    const int error = ::fstat(above, &status) != 0 ? errno : !same_file(status, known) ? ESTALE : 0;
    if (error != 0) {
        ::close(above);
        // errno is set after close, which could change it.
        errno = error;
        return -1;
    }
    return above;
}

} // namespace output_files
