#include "tools/plot/file_size_limit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>

namespace plot {

std::optional<std::filesystem::path> file_at_size_limit(const std::filesystem::path& folder) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    // Listed by the C library: the standard library's listing ends the
    // process when it runs out of memory.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        struct stat status {};
        if (::fstatat(::dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && static_cast<rlim_t>(status.st_size) >= limit.rlim_cur) {
            return folder / entry->d_name;
        }
    }
    return std::nullopt;
}

} // namespace plot
