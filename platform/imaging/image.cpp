/*
 * Builds an image over one block of pixel memory and hands out PixelRows views of it, which
 * contexts, row providers and paste all share. Members are built in declaration order: the size
 * and fill are checked before the stride and byte count are worked out, so an invalid argument
 * throws before the pixel memory is requested. Instrumentation counts live images and pastes, and
 * can force allocation failure or invalid images. m_untouched lets clear skip zeroing memory that
 * nothing has had write access to.
 */
#include "platform/imaging/image.h"

#include "platform/imaging/image_row_provider.h"
#include "platform/imaging/imaging_instrumentation.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace Atil {

namespace {

Size checkedSize(const Size& size, const DataModel& model, const ImagePixel& fill) {
    if (size.width < 1 || size.height < 1) {
        throw std::invalid_argument("image size must be positive");
    }
    // The fill must be the model's zero pixel, because the memory starts zeroed and clear relies
    // on that.
    if (fill.pixelType() != model.pixelType() || !fill.isZero()) {
        throw std::invalid_argument("fill value must be the zero pixel of the model");
    }
    return size;
}

std::size_t imageBytes(std::size_t stride, std::int32_t height) {
    // Checked before multiplying, since a stride above SIZE_MAX / height would wrap. The height is
    // at least 1 here because checkedSize runs first, so the division is never by zero.
    if (stride > SIZE_MAX / static_cast<std::size_t>(height)) {
        throw std::bad_array_new_length();
    }
    if (Instrumentation::imageAllocationRefused()) {
        throw std::bad_alloc();
    }
    return stride * static_cast<std::size_t>(height);
}

} // namespace

Image::Image(const Size& size, const DataModel& model, const ImagePixel& fill)
    : m_model(model.clone()), m_size(checkedSize(size, model, fill)),
      m_stride(rowBytesFor(size.width, model.bitsPerPixel())),
      m_memory(imageBytes(m_stride, size.height)) {
    // Counted only once every member is built; a throw above leaves the count unchanged, and no
    // destructor runs to subtract it.
    Instrumentation::countImage(+1);
}

Image::~Image() {
    Instrumentation::countImage(-1);
}

bool Image::isValid() const noexcept {
    return !Instrumentation::imagesReportInvalid();
}

void Image::clear() noexcept {
    // Memory nothing has written since allocation is still zero, so zeroing it again is skipped.
    if (!m_untouched) {
        m_memory.zero();
    }
}

std::unique_ptr<ImageContext> Image::createContext() noexcept {
    if (Instrumentation::contextCreationRefused()) {
        return nullptr;
    }
    // nothrow new turns allocation failure into null, as noexcept requires; any context may write,
    // so making one ends the untouched state.
    std::unique_ptr<ImageContext> context(new (std::nothrow) ImageContext(pixelRows()));
    if (context) {
        m_untouched = false;
    }
    return context;
}

std::unique_ptr<RowProviderInterface> Image::rowProvider(const Size& size,
                                                         const Offset& at) const noexcept {
    // Clipped in 64 bits, so at.x plus the width cannot overflow: at (-2, 1) with size 5×5 on a
    // 4×4 image gives a 3×3 region at (0, 1).
    const std::int64_t left = std::max<std::int64_t>(at.x, 0);
    const std::int64_t top = std::max<std::int64_t>(at.y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{at.x} + size.width, m_size.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{at.y} + size.height, m_size.height);
    if (left >= right || top >= bottom) {
        return nullptr;
    }
    const Offset topLeft{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)};
    const Size region{static_cast<std::int32_t>(right - left),
                      static_cast<std::int32_t>(bottom - top)};
    return std::unique_ptr<RowProviderInterface>(
        new (std::nothrow) ImageRowProvider(pixelRows(), topLeft, region));
}

void Image::paste(RowProviderInterface& rows, const Offset& at, bool flag) {
    Instrumentation::countPaste(flag);
    // A depth mismatch returns before allocating or marking the image touched.
    if (rows.bitsPerPixel() != m_model->bitsPerPixel()) {
        return;
    }
    const std::size_t bytes = rows.rowBytes();
    const std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[bytes]);
    // Set after the row allocation, so a bad_alloc leaves the image untouched.
    m_untouched = false;
    const std::int32_t width = rows.size().width;
    // Each row goes one further down from at.y; writePixels drops whatever falls outside the
    // image.
    for (std::int64_t y = at.y; rows.getNextRow(row.get(), bytes); ++y) {
        writePixels(pixelRows(), y, at.x, width, row.get());
    }
}

PixelRows Image::pixelRows() const noexcept {
    return {m_memory.data(), m_stride, m_size.width, m_size.height, m_model->bitsPerPixel()};
}

} // namespace Atil
