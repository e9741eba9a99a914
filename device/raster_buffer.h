#pragma once

#include "platform/imaging/data_model.h"
#include "platform/imaging/image.h"
#include "platform/imaging/image_context.h"
#include "platform/imaging/row_provider_interface.h"

#include <cstdint>
#include <memory>
#include <span>

// The page image of a raster device, or a strip image of the image action:
// an image of 1, 8 or 32 bits per pixel that reads as all zero when created,
// with the context through which the drawing actions write its pixels.
//
// A create operation that fails leaves m_image or m_image_context null; the
// caller checks m_image, then is_valid(), then m_image_context.
class Raster_Buffer {
  public:
    // Pixel-format codes of create_image.
    static constexpr std::uint32_t kOneBit = Atil::DataModelAttributes::kOneBit;
    static constexpr std::uint32_t kEightBits = Atil::DataModelAttributes::kEightBits;
    static constexpr std::uint32_t kThirtyTwoBits = Atil::DataModelAttributes::kThirtyTwoBits;

    Raster_Buffer() = default;
    Raster_Buffer(const Raster_Buffer&) = delete;
    Raster_Buffer& operator=(const Raster_Buffer&) = delete;
    virtual ~Raster_Buffer();

    // Replaces the image by a new one of width x height pixels in the pixel
    // format kOneBit, kEightBits or kThirtyTwoBits, with data-type code 3.
    // Another format or data type, a size below 1 x 1 or one the machine
    // cannot hold leaves no image.
    void create_image(std::int32_t width, std::int32_t height, std::uint32_t pixel_format,
                      std::uint32_t data_type) noexcept;
    // The same for an 8-bit image whose pixels index the given palette.
    void create_palette_image(std::int32_t width, std::int32_t height,
                              std::span<const Atil::RgbColor, 256> palette) noexcept;

    // True when there is an image and it reports itself usable.
    bool is_valid() const noexcept;

    // The rows of the region of the image's full size whose top-left pixel is
    // (x, y), cut to the image, from the top; null when there is no image,
    // nothing of the region lies inside it or memory runs out. The buffer
    // keeps the provider until the next call or until the image is released:
    // callers do not free it.
    Atil::RowProviderInterface* get_row_reader(std::int32_t x, std::int32_t y) noexcept;

    // Deletes the image and its context. Harmless when there is none.
    void release_image() noexcept;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Only set while a create operation builds the image.
    std::unique_ptr<Atil::DataModel> m_data_model;
    std::unique_ptr<Atil::Image> m_image;
    std::unique_ptr<Atil::ImageContext> m_image_context;

  private:
    void build_image(std::int32_t width, std::int32_t height) noexcept;

    std::unique_ptr<Atil::RowProviderInterface> m_row_reader;
};
