#pragma once

// The host's shared image as the image actions receive it: how many rows it
// has, its format code and, for images that a host image source delivers in
// pieces (format code 8), that source.
#include "platform/host/ht_object.h"

// The host's image-source record; its layout belongs to the strip drawer.
struct Ism_Source;

class HT_Shared_Image : public HT_Object {
  public:
    // Format code of an image that comes from a host image source.
    static constexpr int image_source_format = 8;

    HT_Shared_Image(int rows, int format, Ism_Source* source = nullptr)
        : m_rows(rows), m_format(format), m_source(source) {}

    int get_row_count() const { return m_rows; }
    int get_format() const { return m_format; }
    Ism_Source* get_image_source() const { return m_source; }

  private:
    int m_rows;
    int m_format;
    Ism_Source* m_source;
};
