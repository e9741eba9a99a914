#include "tools/plot/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/output_files/private_group.h"
#include "tools/plot/plot_failure.h"

namespace plot {

namespace {

// Closes a real folder of the user's own that others may enter, but that
// no one but the user and the user's private group may write in, to
// everyone but the user; leaves anything else as it is.
void close_readable_folder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    const bool readable = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid() &&
                          (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
                          (status.st_mode & S_IWOTH) == 0;
    try {
        if (readable &&
            ((status.st_mode & S_IWGRP) == 0 || output_files::private_group(status.st_gid))) {
            ::fchmod(descriptor, S_IRWXU);
        }
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
}

} // namespace

void take_private_folder(const std::filesystem::path& folder) {
    close_readable_folder(folder);
    if (const auto problem = platform::temp_folder_problem(folder)) {
        throw Failure{exit_plot_failed, "the folder " + command_line::quoted(folder) + " " +
                                            *problem +
                                            "; it must be a folder of the user's own that no one "
                                            "else may enter"};
    }
}

} // namespace plot
