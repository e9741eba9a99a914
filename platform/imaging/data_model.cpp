/*
 * Pixel layouts. The constructor checks the data type, and checks the depth code against the bit
 * count. pixelType follows from the bit count, and the palette model fixes 8 bits while keeping
 * its colours. clone is virtual, so a model copied through a DataModel reference keeps the palette
 * subclass and its entries.
 */
#include "platform/imaging/data_model.h"

#include <stdexcept>

namespace Atil {

int bitCountOf(int bitsPerPixelCode) noexcept {
    switch (bitsPerPixelCode) {
    case DataModelAttributes::kOneBit:
        return 1;
    case DataModelAttributes::kEightBits:
        return 8;
    case DataModelAttributes::kThirtyTwoBits:
        return 32;
    // Any code outside the three known ones gives 0, which the constructor rejects.
    default:
        return 0;
    }
}

DataModel::DataModel(int dataType, int bitsPerPixelCode, int bitCount) : m_bitCount(bitCount) {
    if (dataType != kDataType) {
        throw std::invalid_argument("unsupported data type");
    }
    // Both tests are needed: an unknown code with bitCount 0 would pass the equality alone.
    if (bitCountOf(bitsPerPixelCode) == 0 || bitCountOf(bitsPerPixelCode) != bitCount) {
        throw std::invalid_argument("unsupported pixel depth");
    }
}

DataModelAttributes::PixelType DataModel::pixelType() const noexcept {
    switch (m_bitCount) {
    case 1:
        return DataModelAttributes::kBitonal;
    case 8:
        return DataModelAttributes::kEightBit;
    // Only 1, 8 and 32 get past the constructor, so default means 32 bits.
    default:
        return DataModelAttributes::kRgba;
    }
}

std::unique_ptr<DataModel> DataModel::clone() const {
    // new rather than make_unique, because the copy constructor is protected.
    return std::unique_ptr<DataModel>(new DataModel(*this));
}

RgbPaletteModel::RgbPaletteModel(int numEntries, const RgbColor* entries)
    : DataModel(kDataType, DataModelAttributes::kEightBits, 8) {
    // Checked after the base constructor has fixed 8 bits; a throw here discards the partly built
    // object.
    if (numEntries < 1 || numEntries > 256 || entries == nullptr) {
        throw std::invalid_argument("palette must have 1 to 256 entries");
    }
    m_entries.assign(entries, entries + numEntries);
}

DataModelAttributes::PixelType RgbPaletteModel::pixelType() const noexcept {
    return DataModelAttributes::kPaletteIndex;
}

std::unique_ptr<DataModel> RgbPaletteModel::clone() const {
    // make_unique works here: the derived class's implicit copy constructor is public, and it
    // copies the entries too.
    return std::make_unique<RgbPaletteModel>(*this);
}

} // namespace Atil
