/*
 * Owns one descriptor, -1 for none; each move leaves the source at -1, so only one object closes
 * it.
 */
#include "tools/output_files/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace output_files {

Descriptor::~Descriptor() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held is closed before the other's is taken.
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

int Descriptor::release() noexcept {
    return std::exchange(m_descriptor, -1);
}

Descriptor Descriptor::duplicate() const noexcept {
    // fcntl takes the lowest free number; a failure gives -1, an invalid Descriptor, with fcntl's
    // errno.
    return Descriptor(m_descriptor >= 0 ? ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0) : -1);
}

} // namespace output_files
