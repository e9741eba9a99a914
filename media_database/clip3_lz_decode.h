#pragma once

#include <cstdint>

// Unpacks the code of a compressed table entry into exactly `size` bytes of
// `output`. The code is a stream of 16-bit little-endian flag words, read
// least significant bit first, interleaved with literal, distance and length
// bytes at the points where the decoder runs out of flag bits.
//
// Returns 1 when the stream decoded, 0 when it is damaged: a byte needed
// beyond `code_size` (a flag-word refill may use one zero byte past the end,
// never more), or a match reaching before the start of the output. Decoding
// stops early at the end code; bytes not written keep what `output` held, so
// callers pass zero-filled memory. A failed call may have written part of the
// output.
int clip3LzDecode(const std::uint8_t* code, std::uint32_t code_size, std::uint8_t* output,
                  std::uint32_t size) noexcept;
