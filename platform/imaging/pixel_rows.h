#pragma once

#include <cstddef>
#include <cstdint>

namespace Atil {

// Where an image's pixels lie: height rows of width pixels from the top, each
// row stride bytes after the one above. 1-bit rows hold the leftmost pixel in
// the most significant bit of their first byte.
struct PixelRows {
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;

    bool contains(std::int32_t x, std::int32_t y) const noexcept {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    std::uint8_t* row(std::int32_t y) const noexcept {
        return pixels + static_cast<std::size_t>(y) * stride;
    }
};

// Bytes that hold width pixels at the given depth (a 1-bit row is padded to
// whole bytes).
std::size_t rowBytesFor(std::int32_t width, int bitsPerPixel) noexcept;

// Copies count bits, most significant bit first, from bit sourceBit of
// source to bit targetBit of target; the other bits of target stay as they
// are.
void copyBits(const std::uint8_t* source, std::size_t sourceBit, std::uint8_t* target,
              std::size_t targetBit, std::size_t count) noexcept;

// Writes count pixels, packed at the image's depth from the first bit of
// source, into row y from column x. Pixels that fall outside the image are
// skipped; their source bytes are not read.
void writePixels(const PixelRows& rows, std::int64_t y, std::int64_t x, std::int64_t count,
                 const void* source) noexcept;

// Reads count pixels of row y from column x, all inside the image, packed
// into target from its first bit.
void readPixels(const PixelRows& rows, std::int32_t y, std::int32_t x, std::int32_t count,
                std::uint8_t* target) noexcept;

} // namespace Atil
