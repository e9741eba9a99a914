/*
 * Opens a C library listing on a folder already held open.
 */
#include "tools/output_files/folder_listing.h"

#include <fcntl.h>
#include <unistd.h>

namespace output_files {

Listing list_held_folder(int folder) noexcept {
    // Reopening "." gives the listing its own descriptor, so closedir leaves the caller's open.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return nullptr;
    }
    Listing listing(::fdopendir(listed));
    // When fdopendir fails the descriptor stays with the caller, so it is closed here.
    if (!listing) {
        ::close(listed);
    }
    return listing;
}

} // namespace output_files
