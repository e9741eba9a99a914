#include "media_database/clip3_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "media_database/clip3_native_path.h"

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
    // Non-blocking, so that a pipe or device of that name cannot hold the
    // open up; anything but a regular file is refused right after.
    const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(status.st_size);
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
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        cursor += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}
