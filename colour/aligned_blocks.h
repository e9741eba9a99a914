#pragma once

#include <cstddef>
#include <cstdint>

// Hands out the blocks that follow an object's head in the caller's buffer,
// one after another, each at the next address that is a multiple of 8.
class AlignedBlocks {
  public:
    AlignedBlocks(void* buffer, std::uint32_t head_bytes) noexcept
        : start_(reinterpret_cast<std::uintptr_t>(buffer)), next_(start_ + head_bytes) {}

    template <typename T> T* take(std::size_t count) noexcept {
        const std::uintptr_t block = (next_ + 7) & ~std::uintptr_t{7};
        next_ = block + count * sizeof(T);
        return reinterpret_cast<T*>(block);
    }

    // Bytes from the start of the buffer to the end of the last block.
    std::uint32_t used() const noexcept { return static_cast<std::uint32_t>(next_ - start_); }

  private:
    std::uintptr_t start_;
    std::uintptr_t next_;
};
