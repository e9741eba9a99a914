/*
 * Moves pixels of any depth as runs of bits. rowBytesFor sizes a row, and copyBits moves bits
 * between buffers most significant bit first. writePixels and readPixels turn pixel columns of one
 * row into bit offsets for copyBits. writePixels clips to the image, while readPixels expects its
 * whole range to lie inside it.
 */
#include "platform/imaging/pixel_rows.h"

#include <algorithm>
#include <cstring>

namespace Atil {

namespace {

// Bit 0 is the most significant bit of byte 0.
bool bitAt(const std::uint8_t* bytes, std::size_t bit) noexcept {
    return ((bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

void setBitAt(std::uint8_t* bytes, std::size_t bit, bool on) noexcept {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
    bytes[bit / 8] = static_cast<std::uint8_t>(on ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask);
}

} // namespace

std::size_t rowBytesFor(std::int32_t width, int bitsPerPixel) noexcept {
    // A negative width counts as 0 bytes. For example, width 10 at 1 bit is 10 bits, which is 2
    // bytes, and width 3 at 24 bits is 9 bytes.
    const auto bits =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<unsigned>(bitsPerPixel);
    return (bits + 7) / 8;
}

void copyBits(const std::uint8_t* source, std::size_t sourceBit, std::uint8_t* target,
              std::size_t targetBit, std::size_t count) noexcept {
    if (count == 0) {
        return;
    }
    // Single bits until the target is byte-aligned, then whole target bytes,
    // then the bits that are left.
    for (; count > 0 && targetBit % 8 != 0; --count) {
        setBitAt(target, targetBit++, bitAt(source, sourceBit++));
    }
    // After the loop, targetBit is a multiple of 8 unless count has already run out.
    const std::size_t whole = count / 8;
    const std::uint8_t* from = source + sourceBit / 8;
    std::uint8_t* to = target + targetBit / 8;
    const unsigned shift = sourceBit % 8;
    // If the source is aligned too, the whole bytes are copied as they stand.
    if (shift == 0) {
        std::memcpy(to, from, whole);
    } else {
        for (std::size_t i = 0; i < whole; ++i) {
            // Each target byte joins the low 8 minus shift bits of from[i], moved up, with the top
            // shift bits of from[i + 1]. With shift 3, for example, it takes bits 3 to 7 of one
            // byte and bits 0 to 2 of the next.
            to[i] = static_cast<std::uint8_t>((from[i] << shift) | (from[i + 1] >> (8 - shift)));
        }
    }
    sourceBit += whole * 8;
    targetBit += whole * 8;
    for (count -= whole * 8; count > 0; --count) {
        setBitAt(target, targetBit++, bitAt(source, sourceBit++));
    }
}

void writePixels(const PixelRows& rows, std::int64_t y, std::int64_t x, std::int64_t count,
                 const void* source) noexcept {
    if (y < 0 || y >= rows.height || count <= 0) {
        return;
    }
    // Clips the columns to the row. For example, x -3 with count 10 and width 5 gives first 0 and
    // end 5, so the source starts 3 pixels in and the bytes of the skipped pixels are never read.
    const std::int64_t first = std::max<std::int64_t>(x, 0);
    const std::int64_t end = std::min<std::int64_t>(x + count, rows.width);
    if (first >= end) {
        return;
    }
    const auto bits = static_cast<std::size_t>(rows.bitsPerPixel);
    copyBits(static_cast<const std::uint8_t*>(source), static_cast<std::size_t>(first - x) * bits,
             rows.row(static_cast<std::int32_t>(y)), static_cast<std::size_t>(first) * bits,
             static_cast<std::size_t>(end - first) * bits);
}

void readPixels(const PixelRows& rows, std::int32_t y, std::int32_t x, std::int32_t count,
                std::uint8_t* target) noexcept {
    const auto bits = static_cast<std::size_t>(rows.bitsPerPixel);
    copyBits(rows.row(y), static_cast<std::size_t>(x) * bits, target, 0,
             static_cast<std::size_t>(count) * bits);
}

} // namespace Atil
