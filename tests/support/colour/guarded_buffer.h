#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// A size that a refused call must leave in its output descriptor as it found it.
inline constexpr std::uint32_t untouched_size = 0xDEADBEEF;

// An output buffer of a given capacity followed by guard bytes, to show that a
// writer kept within the capacity it was given.
class GuardedBuffer {
  public:
    static constexpr std::size_t guard_size = 64;
    static constexpr std::uint8_t guard_byte = 0xCD;

    explicit GuardedBuffer(std::size_t capacity, std::uint8_t fill = 0)
        : bytes_(capacity + guard_size, guard_byte), capacity_(capacity) {
        std::fill_n(bytes_.begin(), capacity, fill);
    }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t capacity() const { return capacity_; }

    bool guards_intact() const {
        return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(capacity_), bytes_.end(),
                           [](std::uint8_t b) { return b == guard_byte; });
    }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_;
};

} // namespace test_support
