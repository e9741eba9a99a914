/*
 * Owns one imaging-library page image together with its context and row reader. It is built in two
 * stages: first a data model, from a pixel format or a 256-entry palette, then build_image makes a
 * zero-filled image of the requested size from that model. Every creation first releases the
 * previous image, and every failure leaves the buffer without an image, which is_valid and
 * get_row_reader then report.
 */
#include "device/raster_buffer.h"

#include "platform/imaging/image_pixel.h"

#include <exception>

Raster_Buffer::~Raster_Buffer() {
    release_image();
}

void Raster_Buffer::create_image(std::int32_t width, std::int32_t height,
                                 std::uint32_t pixel_format, std::uint32_t data_type) noexcept {
    release_image();
    // The pixel-format codes are the imaging library's bits-per-pixel codes.
    const int bit_count = Atil::bitCountOf(static_cast<int>(pixel_format));
    // An unknown pixel-format code gives 0 bits and leaves the buffer empty.
    if (bit_count == 0) {
        return;
    }
    try {
        m_data_model = std::make_unique<Atil::DataModel>(static_cast<int>(data_type),
                                                         static_cast<int>(pixel_format), bit_count);
    } catch (const std::exception&) {
        return;
    }
    build_image(width, height);
}

void Raster_Buffer::create_palette_image(std::int32_t width, std::int32_t height,
                                         std::span<const Atil::RgbColor, 256> palette) noexcept {
    release_image();
    try {
        m_data_model = std::make_unique<Atil::RgbPaletteModel>(static_cast<int>(palette.size()),
                                                               palette.data());
    } catch (const std::exception&) {
        return;
    }
    build_image(width, height);
}

void Raster_Buffer::build_image(std::int32_t width, std::int32_t height) noexcept {
    m_width = width;
    m_height = height;
    // The fill pixel is built with the model's pixel type and set to zero, then handed to the
    // image constructor.
    Atil::ImagePixel zero(m_data_model->pixelType());
    zero.setToZero();
    try {
        m_image = std::make_unique<Atil::Image>(Atil::Size{m_width, m_height}, *m_data_model, zero);
    } catch (const std::exception&) {
        // A size below 1 x 1, or more memory than the machine can give: the
        // caller finds no image.
    }
    // The image is cleared only when it was made.
    if (m_image) {
        m_image->clear();
    }
    // The image keeps its own copy of the model.
    m_data_model.reset();
    // A context exists only alongside an image.
    if (m_image) {
        m_image_context = m_image->createContext();
    }
}

bool Raster_Buffer::is_valid() const noexcept {
    return m_image && m_image->isValid();
}

Atil::RowProviderInterface* Raster_Buffer::get_row_reader(std::int32_t x, std::int32_t y) noexcept {
    // The previous reader is dropped first, so with no image the call returns null even if a
    // reader existed before. The reader covers the image's full size, offset to (x, y).
    m_row_reader.reset();
    if (m_image) {
        m_row_reader = m_image->rowProvider(Atil::Size{m_width, m_height}, Atil::Offset{x, y});
    }
    return m_row_reader.get();
}

void Raster_Buffer::release_image() noexcept {
    // The reader and context are released before the image, the reverse of the order in which
    // build_image and get_row_reader make them.
    m_row_reader.reset();
    m_image_context.reset();
    m_data_model.reset();
    m_image.reset();
}
