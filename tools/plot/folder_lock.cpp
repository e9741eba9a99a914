#include "tools/plot/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/command_line/command_line.h"
#include "tools/plot/plot_failure.h"

namespace plot {

namespace {

bool lock(int file, int how) {
    int result = 0;
    do {
        result = ::flock(file, how);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::ostream& out) {
    const std::filesystem::path path = folder / ".plot.lock";
    m_file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_file < 0) {
        const std::string reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        throw Failure{exit_plot_failed,
                      "cannot open the lock file " + command_line::quoted(path) + ": " + reason};
    }
    if (lock(m_file, LOCK_EX | LOCK_NB)) {
        return;
    }
    if (errno == EWOULDBLOCK) {
        out << "plot: waiting for another plot into " << command_line::quoted(folder) << " to end"
            << std::endl;
        if (lock(m_file, LOCK_EX)) {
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
