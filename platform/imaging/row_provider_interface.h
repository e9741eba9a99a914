#pragma once

#include "platform/imaging/atil_types.h"

#include <cstddef>
#include <cstdint>

namespace Atil {

// Hands out the rows of an image region one after the other, from the top.
class RowProviderInterface {
  public:
    virtual ~RowProviderInterface() = default;

    // Width and number of rows of the region.
    virtual Size size() const noexcept = 0;
    virtual int bitsPerPixel() const noexcept = 0;
    // Bytes of one row, packed at the pixel depth from the first bit.
    virtual std::size_t rowBytes() const noexcept = 0;
    virtual std::int32_t rowsLeft() const noexcept = 0;

    // Copies the next row into buffer, at most capacity bytes of it, and moves
    // on. False when no row is left.
    virtual bool getNextRow(void* buffer, std::size_t capacity) noexcept = 0;
};

} // namespace Atil
