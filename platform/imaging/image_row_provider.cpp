/*
 * Serves the rows of an image region one by one from the top by copying each row's pixels out of
 * the image with readPixels. Each provider adds one to the live row-provider count when it is
 * built and takes it off when it is destroyed, so tests can see whether any is left over.
 */
#include "platform/imaging/image_row_provider.h"

#include "platform/imaging/imaging_instrumentation.h"

#include <algorithm>

namespace Atil {

ImageRowProvider::ImageRowProvider(const PixelRows& rows, const Offset& topLeft,
                                   const Size& region) noexcept
    : m_rows(rows), m_topLeft(topLeft), m_region(region) {
    Instrumentation::countRowProvider(+1);
}

ImageRowProvider::~ImageRowProvider() {
    Instrumentation::countRowProvider(-1);
}

std::size_t ImageRowProvider::rowBytes() const noexcept {
    return rowBytesFor(m_region.width, m_rows.bitsPerPixel);
}

bool ImageRowProvider::getNextRow(void* buffer, std::size_t capacity) noexcept {
    if (m_next >= m_region.height) {
        return false;
    }
    // With a null buffer no pixels are copied, but the row still counts as read. A short capacity
    // keeps only the whole pixels that fit; for example, capacity 2 at 1 bit per pixel gives 16
    // pixels.
    const std::size_t bytes = buffer == nullptr ? 0 : std::min(capacity, rowBytes());
    const auto depth = static_cast<std::size_t>(m_rows.bitsPerPixel);
    const auto pixels = static_cast<std::int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(m_region.width), bytes * 8 / depth));
    auto* target = static_cast<std::uint8_t*>(buffer);
    // copyBits leaves alone any target bits it does not write. Without this the padding bits would
    // keep whatever the buffer held. For example, 10 pixels at 1 bit fill 10 bits, so byte 1 is
    // cleared first.
    if (const std::size_t bits = static_cast<std::size_t>(pixels) * depth; bits % 8 != 0) {
        // The bits after the last pixel of a 1-bit row read as 0.
        target[bits / 8] = 0;
    }
    readPixels(m_rows, m_topLeft.y + m_next, m_topLeft.x, pixels, target);
    ++m_next;
    return true;
}

} // namespace Atil
