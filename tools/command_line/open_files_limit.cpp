/*
 * Turns an errno into the reason a command gives when it cannot open a file. Errors the platform
 * counts as running out of descriptors get a sentence naming the open-files limit; any other errno
 * gets the C library's text.
 */
#include "tools/command_line/open_files_limit.h"

#include "platform/win/descriptor_shortages.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace command_line {

std::string open_files_limit_reached(int error) {
    if (error == ENFILE) {
        return "the system's limit of open files is reached";
    }
    rlimit limit{};
    // ENFILE was handled above, so any other errno here is read as the process's own limit. An
    // unreadable or unlimited limit leaves the number out.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return "the limit of open files is reached";
    }
    return "the limit of open files (" + std::to_string(limit.rlim_cur) + ") is reached";
}

std::string error_text(int error) {
    return platform::out_of_descriptors(error) ? open_files_limit_reached(error)
                                               : std::strerror(error);
}

} // namespace command_line
