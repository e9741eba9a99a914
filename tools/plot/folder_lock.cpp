/*
 * Takes the plot's exclusive lock on its output folder. The lock file is opened, or made, through
 * the held folder's descriptor, and the lock is first tried without waiting. Only when another
 * holder has it does the plot say so once and wait. The descriptor lives as long as the object,
 * and closing it lets the lock go.
 */
#include "tools/plot/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win/file_lock.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/plot/plot_failure.h"

namespace plot {

namespace {

constexpr const char* lock_name = ".plot.lock";

} // namespace

FolderLock::FolderLock(const output_files::HeldFolder& folder, std::ostream& out) {
    const std::filesystem::path path = folder.path / lock_name;
    // O_NOFOLLOW makes a link at the name fail with ELOOP instead of being followed; O_NONBLOCK
    // keeps the open from hanging on a pipe at the name; the mode 0600 applies only when the file
    // is made.
    m_file = ::openat(folder.descriptor.get(), lock_name,
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_file < 0) {
        const std::string reason =
            errno == ELOOP ? "it is a symbolic link" : command_line::error_text(errno);
        throw Failure{exit_plot_failed,
                      "cannot open the lock file " + command_line::quoted(path) + ": " + reason};
    }
    if (platform::lock_exclusively(m_file, false)) {
        return;
    }
    // Only a lock held elsewhere is waited for; any other error fails at once.
    if (errno == EWOULDBLOCK) {
        out << "plot: waiting for another plot into " << command_line::quoted(folder.path)
            << " to end" << std::endl;
        if (platform::lock_exclusively(m_file, true)) {
            return;
        }
    }
    // The reason is taken before close, which could change errno.
    const std::string reason = std::strerror(errno);
    ::close(m_file);
    throw Failure{exit_plot_failed, "cannot lock " + command_line::quoted(path) + ": " + reason};
}

FolderLock::~FolderLock() {
    ::close(m_file);
}

} // namespace plot
