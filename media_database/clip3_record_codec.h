#pragma once

#include <cstddef>
#include <cstdint>

// Run-length code of media record bodies inside the image. 0xFF escapes a run:
// 0xFF, count, byte. Single bytes and pairs other than 0xFF stand as they are.
//
// Encodes length body bytes. Returns the stored length: the code's length plus
// one for the zero byte that follows it. With out, writes the code and that
// zero byte (out must hold the stored length); with out null, only measures.
std::size_t clip3RleEncode(const std::uint8_t* body, std::size_t length,
                           std::uint8_t* out) noexcept;

// The largest stored length a body of length bytes can need.
constexpr std::size_t clip3RleWorstCase(std::size_t length) noexcept {
    return 2 * length + 2;
}

// Decodes a code of the given stored length into out. False when the code
// would write past capacity or ends inside an escape; bytes not written keep
// what out held.
bool clip3RleDecode(const std::uint8_t* code, std::size_t stored_length, std::uint8_t* out,
                    std::size_t capacity) noexcept;
