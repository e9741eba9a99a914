#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes VRALG_PackBits can write for count input bytes: every byte
// plus one header byte per started block of 128. 0 for a count <= 0.
std::size_t VRALG_PackBitsMaxSize(std::int32_t count) noexcept;

// Encodes count bytes of source with PackBits into output and returns the
// number of bytes written. A literal record is a header n - 1 (0..127) and n
// bytes; a repeat record a header 257 - n (0xFE..0x81, n = 3..128) and the
// byte. A run of two stays in a literal, and the bytes not yet emitted never
// exceed 128: when they reach 128 they go out, a run continuing past that
// point starts afresh. A count <= 0 writes nothing and returns 0. When
// capacity is below VRALG_PackBitsMaxSize(count), or that size would not fit
// the result, nothing is written and the result is -1.
std::int32_t VRALG_PackBits(const std::uint8_t* source, std::int32_t count, std::uint8_t* output,
                            std::size_t capacity) noexcept;
