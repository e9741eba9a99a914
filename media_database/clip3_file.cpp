/*
 * Opens a database file through clip3NativePath and keeps only its descriptor and the length it
 * had at opening. The constructor never throws: a path that cannot be converted leaves errno
 * ENOMEM, and any failure leaves the descriptor at -1, which read_at and the destructor both test.
 */
#include "media_database/clip3_file.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "media_database/clip3_native_path.h"
#include "platform/win/regular_file.h"

Clip3File::Clip3File(const char* path) noexcept {
    if (path == nullptr) {
        return;
    }
    std::string native;
    try {
        native = clip3NativePath(path);
    } catch (...) {
        errno = ENOMEM;
        return;
    }
    platform::RegularFile file(native.c_str());
    if (file.opened() != platform::RegularFile::Opened::yes) {
        return;
    }
    size_ = static_cast<std::uint64_t>(file.status().st_size);
    descriptor_ = file.release();
}

Clip3File::~Clip3File() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool Clip3File::read_at(std::uint64_t offset, void* out, std::size_t count) const noexcept {
    if (descriptor_ < 0) {
        return false;
    }
    auto* cursor = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor_, cursor, count, static_cast<off_t>(offset));
        // A signal that interrupts pread before any byte arrives makes the loop retry at the same
        // offset.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A result of zero means the file ended before count bytes arrived, so a short file gives
        // false and never a partial success.
        if (got <= 0) {
            return false;
        }
        cursor += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}
