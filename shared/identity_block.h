#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The 64 bytes that every job carries in the host block of its job attributes:
//   0..15   the driver's fixed identifier
//   16..31  zero
//   32..47  the computer name in code page 1252, NUL-terminated, zero-filled
//   48..63  the same 16 bytes again
// Belongs to the raster device, which writes the computer name before each job.

inline constexpr std::size_t kIdentityBlockSize = 64;

extern std::array<std::uint8_t, kIdentityBlockSize> g_identity_block;

// Writes the computer name into both name slots. At most 15 characters are
// kept so the terminator fits; characters outside code page 1252 become '?';
// the rest of each slot is zero, so no earlier name shows through. An empty
// name (the computer name was not available) leaves both slots zero. Throws
// std::bad_alloc, with the block left as it was, when the name's conversion
// runs out of memory.
void write_identity_computer_name(std::u16string_view computer_name);
