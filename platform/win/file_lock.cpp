/*
 * Takes exclusive flocks on lock files and keeps each held file's device and inode in a
 * process-wide set. A second lock on the same file from this process is then refused at once
 * instead of waiting forever. lock opens, identifies, records and then locks; release drops the
 * record before closing.
 */
#include "platform/win/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/win/descriptor_shortages.h"
#include "platform/win/files.h"

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// The lock files this process holds.
std::set<FileIdentity>& held_files() {
    static std::set<FileIdentity> files;
    return files;
}

// The file's device and inode; none ({0, 0}) for anything but a regular file.
FileIdentity identity_of(int descriptor) {
    struct stat status {};
    // A failed fstat and a file that is not regular both give {0, 0}, which lock takes as a
    // refusal.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return {status.st_dev, status.st_ino};
}

} // namespace

namespace platform {

int open_lock_file(const char* native_path) noexcept {
    const int descriptor =
        ::open(native_path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        note_failed_open(errno);
    }
    return descriptor;
}

bool lock_exclusively(int descriptor, bool wait) noexcept {
    const int how = wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    int locked = 0;
    // Only EINTR retries; any other failure, EWOULDBLOCK without wait among them, ends the loop
    // with locked nonzero and errno kept.
    while ((locked = ::flock(descriptor, how)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

bool FileLock::lock(std::u16string_view path) noexcept {
    release();
    int descriptor = -1;
    try {
        descriptor = open_lock_file(to_native_path(path).c_str());
        const FileIdentity file = descriptor >= 0 ? identity_of(descriptor) : FileIdentity{};
        // insert's second is false when this process already holds the file, so the lock is
        // refused without waiting.
        if (file != FileIdentity{} && held_files().insert(file).second) {
            if (lock_exclusively(descriptor, true)) {
                m_descriptor = descriptor;
                m_file = file;
                return true;
            }
            // The record is dropped again when flock fails, so a later try is not refused as
            // already held.
            held_files().erase(file);
        }
    } catch (...) {
        // No memory for the path or the record: nothing is held.
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return false;
}

void FileLock::release() noexcept {
    if (m_descriptor < 0) {
        return;
    }
    held_files().erase(m_file);
    ::close(m_descriptor);
    m_descriptor = -1;
    m_file = {};
}

} // namespace platform
