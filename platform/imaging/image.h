#pragma once

#include "platform/imaging/atil_types.h"
#include "platform/imaging/data_model.h"
#include "platform/imaging/image_context.h"
#include "platform/imaging/image_pixel.h"
#include "platform/imaging/pixel_memory.h"
#include "platform/imaging/pixel_rows.h"
#include "platform/imaging/row_provider_interface.h"

#include <cstddef>
#include <memory>

namespace Atil {

// An image of 1, 8 or 32 bits per pixel in one block of memory, rows from the
// top. A new image reads as all zero, and its memory costs nothing until
// pixels are written.
class Image {
  public:
    // Keeps a copy of the model. Throws std::invalid_argument for a width or
    // height below 1 or a fill pixel that is not the model's zero pixel, and
    // std::bad_alloc when the memory cannot be had.
    Image(const Size& size, const DataModel& model, const ImagePixel& fill);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const noexcept { return m_size; }
    const DataModel& dataModel() const noexcept { return *m_model; }
    bool isValid() const noexcept;

    // Sets every pixel back to the fill value.
    void clear() noexcept;

    // A context for pixel reads and writes, or null when it cannot be made.
    std::unique_ptr<ImageContext> createContext() noexcept;

    // The rows of the region of the given size whose top-left pixel is at,
    // cut to the image; null when nothing of it lies inside the image or the
    // provider cannot be made. The provider must not outlive the image.
    std::unique_ptr<RowProviderInterface> rowProvider(const Size& size,
                                                      const Offset& at) const noexcept;

    // Writes the provider's remaining rows into this image with the first
    // row's first pixel at `at`; what falls outside the image is dropped.
    // Rows of another pixel depth are not pasted. The flag changes nothing
    // here: the test controls count the pastes given each value of it.
    // Throws std::bad_alloc, having pasted nothing, when the memory of a row
    // cannot be had.
    void paste(RowProviderInterface& rows, const Offset& at, bool flag);

  private:
    PixelRows pixelRows() const noexcept;

    std::unique_ptr<DataModel> m_model;
    Size m_size;
    std::size_t m_stride;
    PixelMemory m_memory;
    // No context or paste has had write access to the memory since it came
    // zero-filled, so clearing has nothing to do.
    bool m_untouched = true;
};

} // namespace Atil
