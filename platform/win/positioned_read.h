#pragma once

// A whole read of some bytes of a file at an offset, through its descriptor.
#include <cstddef>
#include <cstdint>

namespace platform {

enum class Read {
    whole,      // every byte was read
    short_read, // the file ends before the last of them
    failed,     // the system refused the read
};

// Reads length bytes at offset into the buffer, going on after a read that
// an interrupt or the system cut short.
Read read_at(int descriptor, void* buffer, std::size_t length, std::uint64_t offset) noexcept;

} // namespace platform
