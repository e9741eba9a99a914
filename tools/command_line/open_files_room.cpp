#include "tools/command_line/open_files_room.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <sys/resource.h>

namespace command_line {
namespace {

// The number of descriptors the process has open, or nothing when it cannot
// be told; the limit when not even the listing can be opened.
std::optional<std::uint64_t> descriptors_open(std::uint64_t limit) {
    DIR* const listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return errno == EMFILE || errno == ENFILE ? std::optional(limit) : std::nullopt;
    }
    std::uint64_t open = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.') {
            ++open;
        }
    }
    ::closedir(listing);
    // The listing's own descriptor is among them.
    return open > 0 ? open - 1 : 0;
}

} // namespace

std::optional<std::string> open_files_shortage(unsigned needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> open = descriptors_open(limit.rlim_cur);
    if (!open) {
        return std::nullopt;
    }
    const std::uint64_t free = *open < limit.rlim_cur ? limit.rlim_cur - *open : 0;
    if (free >= needed) {
        return std::nullopt;
    }
    return "the limit of open files (" + std::to_string(limit.rlim_cur) + ") leaves " +
           std::to_string(free) + " free, fewer than the " + std::to_string(needed) + " it needs";
}

} // namespace command_line
