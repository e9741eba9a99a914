#pragma once

#include "platform/imaging/atil_types.h"

#include <memory>
#include <span>
#include <vector>

namespace Atil {

// The number of bits of a DataModelAttributes::BitsPerPixel code; 0 for a
// code the stand-in does not know.
int bitCountOf(int bitsPerPixelCode) noexcept;

// How an image's pixels are laid out. The stand-in knows data type 3, the only
// one the driver uses, with the pixel depths 1, 8 and 32 bits.
class DataModel {
  public:
    static constexpr int kDataType = 3;

    // bitsPerPixelCode is a DataModelAttributes::BitsPerPixel code; bitCount
    // must be its number of bits. Any other combination throws
    // std::invalid_argument.
    DataModel(int dataType, int bitsPerPixelCode, int bitCount);
    virtual ~DataModel() = default;

    virtual DataModelAttributes::PixelType pixelType() const noexcept;
    int bitsPerPixel() const noexcept { return m_bitCount; }

    // An independent copy, so an image can keep its model after the caller's
    // model is deleted.
    virtual std::unique_ptr<DataModel> clone() const;

  protected:
    DataModel(const DataModel&) = default;

  private:
    int m_bitCount;
};

// 8-bit pixels that index a palette of up to 256 colours.
class RgbPaletteModel : public DataModel {
  public:
    // Copies numEntries colours (1 to 256); other counts or a null pointer
    // throw std::invalid_argument.
    RgbPaletteModel(int numEntries, const RgbColor* entries);

    DataModelAttributes::PixelType pixelType() const noexcept override;
    std::unique_ptr<DataModel> clone() const override;

    std::span<const RgbColor> entries() const noexcept { return m_entries; }

  private:
    std::vector<RgbColor> m_entries;
};

} // namespace Atil
