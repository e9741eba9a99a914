#include "tools/plot/folder_lock.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win/file_lock.h"
#include "tools/command_line/command_line.h"
#include "tools/plot/plot_failure.h"

namespace plot {

FolderLock::FolderLock(const std::filesystem::path& folder, std::ostream& out) {
    const std::filesystem::path path = folder / ".plot.lock";
    m_file = platform::open_lock_file(path.c_str());
    if (m_file < 0) {
        const std::string reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        throw Failure{exit_plot_failed,
                      "cannot open the lock file " + command_line::quoted(path) + ": " + reason};
    }
    if (platform::lock_exclusively(m_file, false)) {
        return;
    }
    if (errno == EWOULDBLOCK) {
        out << "plot: waiting for another plot into " << command_line::quoted(folder) << " to end"
            << std::endl;
        if (platform::lock_exclusively(m_file, true)) {
            return;
        }
    }
    const std::string reason = std::strerror(errno);
    ::close(m_file);
    throw Failure{exit_plot_failed, "cannot lock " + command_line::quoted(path) + ": " + reason};
}

FolderLock::~FolderLock() {
    ::close(m_file);
}

} // namespace plot
