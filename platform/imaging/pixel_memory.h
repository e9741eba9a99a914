#pragma once

#include <cstddef>
#include <cstdint>

namespace Atil {

// Zero-filled pixel memory whose pages cost nothing until they are written.
// Pages of large-format sheets run to gigabytes, most of them never inked, so
// the memory is never filled up front: large blocks are anonymous mappings,
// which the system zero-fills on first touch, and small ones come from calloc,
// which hands out fresh memory already zeroed.
class PixelMemory {
  public:
    // Throws std::bad_alloc when the system cannot give the memory.
    explicit PixelMemory(std::size_t bytes);
    ~PixelMemory();
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    // Like a smart pointer, the block's constness does not reach its bytes.
    std::uint8_t* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }

    // Sets every byte back to 0. Mapped memory gives its pages back to the
    // system instead of writing them, so clearing a large page lowers its
    // resident size.
    void zero() noexcept;

  private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};

} // namespace Atil
