#include "tools/command_line/closed_standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace command_line {

void hold_closed_standard_descriptors() noexcept {
    // Each taken in turn is the lowest that is not open, and so the number
    // the next open gives.
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_PATH | O_CLOEXEC);
            if (held >= 0 && held != standard) {
                ::close(held);
            }
        }
    }
}

} // namespace command_line
