#pragma once

// An exclusive lock on a lock file, between every holder in any process of
// the user: the stand-in for a file the driver opens without sharing. A
// holder elsewhere is waited for; a second holder in the same process is
// refused at once, as the one thread of the process could never wait for it.
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace platform {

// Opens the lock file at the native path for an flock, making it when it is
// not there: never through a link at its name, and without waiting for the
// reader of a pipe. -1, with errno set, when it cannot.
int open_lock_file(const char* native_path) noexcept;

// Takes the exclusive flock of the open lock file, through interruptions by
// signals. Without wait it fails at once, with errno EWOULDBLOCK, while
// another open file holds the lock.
bool lock_exclusively(int descriptor, bool wait) noexcept;

class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Lets go of what it holds, then waits until nobody else holds the lock
    // file at the driver path and holds it. The file is made when it is not
    // there, never through a link at its name. False, holding nothing, when
    // the name is no regular file (a link, a folder), the file cannot be
    // made or locked, or this process holds it already.
    bool lock(std::u16string_view path) noexcept;
    // Lets the next waiter have it; nothing when nothing is held.
    void release() noexcept;
    bool held() const noexcept { return m_descriptor >= 0; }

  private:
    int m_descriptor = -1;
    // The held file's device and inode.
    std::pair<dev_t, ino_t> m_file{};
};

} // namespace platform
