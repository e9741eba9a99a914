#pragma once

#include "platform/imaging/atil_types.h"
#include "platform/imaging/pixel_rows.h"

#include <cstdint>
#include <cstring>

namespace Atil {

// Reads and writes the pixels of one image (made by Image::createContext; it
// must not outlive its image). Every operation keeps to the image: pixels
// outside it are not written and read as 0, and an operation for another
// pixel depth than the image's does nothing and reads 0.
class ImageContext {
  public:
    explicit ImageContext(const PixelRows& rows) noexcept;
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const noexcept { return {m_rows.width, m_rows.height}; }
    int bitsPerPixel() const noexcept { return m_rows.bitsPerPixel; }

    // Sets the pixel at column x, row y (from the top); a non-zero bit sets it to 1.
    void put1(std::int32_t x, std::int32_t y, std::uint8_t bit) noexcept {
        if (fits(1, x, y)) {
            std::uint8_t& byte = m_rows.row(y)[x / 8];
            const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
            byte = static_cast<std::uint8_t>(bit != 0 ? byte | mask : byte & ~mask);
        }
    }
    void put8(std::int32_t x, std::int32_t y, std::uint8_t value) noexcept {
        if (fits(8, x, y)) {
            m_rows.row(y)[x] = value;
        }
    }
    // The value's bytes are stored in their memory order.
    void put32(std::int32_t x, std::int32_t y, std::uint32_t value) noexcept {
        if (fits(32, x, y)) {
            std::memcpy(m_rows.row(y) + static_cast<std::size_t>(x) * 4, &value, 4);
        }
    }
    // Writes count pixels, packed at the image's depth from the first bit of
    // pixels, into row y from column x. Pixels left of the image skip their
    // source bits unread, so x may lie far outside it.
    void putRow(std::int64_t y, std::int64_t x, std::int64_t count, const void* pixels) noexcept {
        writePixels(m_rows, y, x, count, pixels);
    }

    std::uint8_t get1(std::int32_t x, std::int32_t y) const noexcept {
        return fits(1, x, y) ? static_cast<std::uint8_t>((m_rows.row(y)[x / 8] >> (7 - x % 8)) & 1)
                             : 0;
    }
    std::uint8_t get8(std::int32_t x, std::int32_t y) const noexcept {
        return fits(8, x, y) ? m_rows.row(y)[x] : 0;
    }
    std::uint32_t get32(std::int32_t x, std::int32_t y) const noexcept {
        std::uint32_t value = 0;
        if (fits(32, x, y)) {
            std::memcpy(&value, m_rows.row(y) + static_cast<std::size_t>(x) * 4, 4);
        }
        return value;
    }

  private:
    bool fits(int bits, std::int32_t x, std::int32_t y) const noexcept {
        return m_rows.bitsPerPixel == bits && m_rows.contains(x, y);
    }

    PixelRows m_rows;
};

} // namespace Atil
