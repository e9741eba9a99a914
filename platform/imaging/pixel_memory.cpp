#include "platform/imaging/pixel_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace Atil {

namespace {

// From this size on, memory is mapped directly: a mapping the system cannot
// back fails cleanly, and its pages can be handed back on clearing.
constexpr std::size_t kMappedFrom = std::size_t{64} << 20;

} // namespace

PixelMemory::PixelMemory(std::size_t bytes) : m_size(bytes), m_mapped(bytes >= kMappedFrom) {
    if (bytes == 0) {
        throw std::bad_alloc();
    }
    if (m_mapped) {
        void* mapped =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        m_data = static_cast<std::uint8_t*>(mapped);
    } else {
        m_data = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (m_data == nullptr) {
            throw std::bad_alloc();
        }
    }
}

PixelMemory::~PixelMemory() {
    if (m_mapped) {
        munmap(m_data, m_size);
    } else {
        std::free(m_data);
    }
}

void PixelMemory::zero() noexcept {
    if (m_mapped && madvise(m_data, m_size, MADV_DONTNEED) == 0) {
        return;
    }
    std::memset(m_data, 0, m_size);
}

} // namespace Atil
