#pragma once

// A file opened for reading only when it is a regular file. What stands at
// the name and is not one (a folder, a pipe, a device or a socket) is refused
// without being opened: opening a pipe waits for a writer, and opening a
// device may act on it. One put there between that look and the opening is
// opened without waiting (O_NONBLOCK, O_NOCTTY) and refused all the same.
#include <sys/stat.h>

namespace platform {

class RegularFile {
  public:
    enum class Opened {
        yes,         // open for reading; status() is the open file's
        not_regular, // a folder, a pipe, a device or a socket, not kept open
        failed,      // it could not be opened or looked at: error() says why
    };

    explicit RegularFile(const char* native_path) noexcept;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Opened opened() const noexcept { return m_opened; }
    // The descriptor while opened() is yes, else -1.
    int descriptor() const noexcept { return m_descriptor; }
    // Gives the descriptor up to the caller, who closes it.
    int release() noexcept {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }
    // The errno of the failure when opened() is failed.
    int error() const noexcept { return m_error; }
    const struct stat& status() const noexcept { return m_status; }

  private:
    Opened m_opened = Opened::failed;
    int m_descriptor = -1;
    int m_error = 0;
    struct stat m_status {};
};

} // namespace platform
