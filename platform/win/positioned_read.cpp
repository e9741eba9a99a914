/*
 * Reads a byte range through pread in a loop, each call going on where the last ended, so the file
 * position is left alone.
 */
#include "platform/win/positioned_read.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

Read read_at(int descriptor, void* buffer, std::size_t length, std::uint64_t offset) noexcept {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(descriptor, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Read::failed;
        }
        // A read of 0 bytes means the file has ended; a length of 0 returns whole without reading.
        if (got == 0) {
            return Read::short_read;
        }
        done += static_cast<std::size_t>(got);
    }
    return Read::whole;
}

} // namespace platform
