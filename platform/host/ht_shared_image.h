#pragma once

// The host's shared image as the image actions receive it: how many rows it
// has, its format code and, for images that a host image source delivers in
// pieces (format code 8), that source; an image whose pixels the host holds
// has them in rows from the top, row_bytes apart.
#include <cstdint>

#include "platform/host/ht_object.h"

// The host's image-source record (platform/host/ism_records.h).
struct Ism_Source;

class HT_Shared_Image : public HT_Object {
  public:
    // Format code of an image that comes from a host image source.
    static constexpr int image_source_format = 8;
    // Format codes of images whose pixels the host holds: 1 bit per pixel
    // (the leftmost in the most significant bit) in the bitonal format given
    // with them, 8-bit palette indexes, 32-bit 0xAARRGGBB values.
    static constexpr int bitonal_pixels = 1;
    static constexpr int index8_pixels = 2;
    static constexpr int rgb32_pixels = 4;

    HT_Shared_Image(int rows, int format, Ism_Source* source = nullptr)
        : m_rows(rows), m_format(format), m_source(source) {}
    // An image of the host's pixels; the image does not own them.
    HT_Shared_Image(int rows, int format, int width, int row_bytes, const std::uint8_t* pixels,
                    int bitonal_format = 0)
        : m_rows(rows), m_format(format), m_source(nullptr), m_width(width), m_row_bytes(row_bytes),
          m_pixels(pixels), m_bitonal_format(bitonal_format) {}

    int get_row_count() const { return m_rows; }
    int get_format() const { return m_format; }
    Ism_Source* get_image_source() const { return m_source; }

    // Of an image of the host's pixels; 0 and null for others.
    int get_width() const { return m_width; }
    int get_row_bytes() const { return m_row_bytes; }
    const std::uint8_t* get_pixels() const { return m_pixels; }
    int get_bitonal_format() const { return m_bitonal_format; }

  private:
    int m_rows;
    int m_format;
    Ism_Source* m_source;
    int m_width = 0;
    int m_row_bytes = 0;
    const std::uint8_t* m_pixels = nullptr;
    int m_bitonal_format = 0;
};
