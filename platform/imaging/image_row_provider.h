#pragma once

#include "platform/imaging/pixel_rows.h"
#include "platform/imaging/row_provider_interface.h"

namespace Atil {

// The rows of a region of an image that lies wholly inside it. It must not
// outlive the image.
class ImageRowProvider final : public RowProviderInterface {
  public:
    ImageRowProvider(const PixelRows& rows, const Offset& topLeft, const Size& region) noexcept;
    ~ImageRowProvider() override;

    Size size() const noexcept override { return m_region; }
    int bitsPerPixel() const noexcept override { return m_rows.bitsPerPixel; }
    std::size_t rowBytes() const noexcept override;
    std::int32_t rowsLeft() const noexcept override { return m_region.height - m_next; }
    bool getNextRow(void* buffer, std::size_t capacity) noexcept override;

  private:
    PixelRows m_rows;
    Offset m_topLeft;
    Size m_region;
    std::int32_t m_next = 0;
};

} // namespace Atil
