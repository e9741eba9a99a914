/*
 * Opens a path for reading only when it is a regular file, checking its type by name before
 * opening and again on the descriptor afterwards.
 */
#include "platform/win/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/win/descriptor_shortages.h"

namespace platform {

RegularFile::RegularFile(const char* native_path) noexcept {
    // When stat itself fails, the open is still tried, so the failure and its errno come from
    // open.
    if (::stat(native_path, &m_status) == 0 && !S_ISREG(m_status.st_mode)) {
        m_opened = Opened::not_regular;
        return;
    }
    m_descriptor = ::open(native_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_descriptor < 0) {
        m_error = errno;
        note_failed_open(m_error);
    } else if (::fstat(m_descriptor, &m_status) != 0) {
        m_error = errno;
    } else {
        m_opened = S_ISREG(m_status.st_mode) ? Opened::yes : Opened::not_regular;
    }
    // Whatever the path turns out to be, no descriptor stays open unless it is a regular file.
    if (m_opened != Opened::yes && m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

RegularFile::~RegularFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

} // namespace platform
