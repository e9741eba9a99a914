#pragma once

// The entries of a folder, listed by the C library: the standard library's
// listing ends the process when it runs out of memory.
#include <dirent.h>

#include <memory>

namespace output_files {

struct ListingCloser {
    void operator()(DIR* listing) const noexcept { ::closedir(listing); }
};

// A listing, closed with its descriptor when the object goes.
using Listing = std::unique_ptr<DIR, ListingCloser>;

// The listing of the folder held open at the descriptor, through a
// descriptor of its own; none when it cannot be opened.
Listing list_held_folder(int folder) noexcept;

} // namespace output_files
