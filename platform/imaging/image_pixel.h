#pragma once

#include "platform/imaging/atil_types.h"

namespace Atil {

// One pixel value of a given pixel type, used as an image's fill value. A
// new pixel has no value until one is set; the stand-in's images are filled
// with the zero pixel only.
class ImagePixel {
  public:
    explicit ImagePixel(DataModelAttributes::PixelType type) noexcept : m_type(type) {}

    void setToZero() noexcept { m_isZero = true; }

    DataModelAttributes::PixelType pixelType() const noexcept { return m_type; }
    bool isZero() const noexcept { return m_isZero; }

  private:
    DataModelAttributes::PixelType m_type;
    bool m_isZero = false;
};

} // namespace Atil
