#pragma once

#include "platform/imaging/row_provider_interface.h"

#include <array>
#include <cstdint>
#include <vector>

// The printed colour of every palette index: 256 rows of red, green, blue.
using Palette_Rgb_Table = std::int32_t[256][3];

// Reads the page image row by row from the top into the planes that page end
// converts and sends.
class Raster_Row_Reader {
  public:
    // read_row results.
    static constexpr std::int32_t kInk = 0;
    static constexpr std::int32_t kBlank = 1;
    static constexpr std::int32_t kNoRowLeft = -1;

    // provider belongs to the page image, which must keep it while rows are
    // read; null reads as a page without rows. The palette map is taken as it
    // stands now. Allocates the row buffer (provider width x 4 bytes).
    Raster_Row_Reader(Atil::RowProviderInterface* provider, const Palette_Rgb_Table& palette);

    // Reads the next row into the planes, starting left_pad bytes into each
    // plane (those bytes become 255), and tells whether it has ink within
    // the first print_width pixels.
    //
    // 24 bits per pixel: red, green, blue with black and white exchanged,
    // made grey (30/59/11) when grey_flag is set; 8 bits: the palette map's
    // colour of each index; pixels of window_width beyond the image read as
    // background. Planes 0, 1, 2 get window_width bytes each.
    //
    // 1 bit per pixel: every pixel repeated x_repeat times as bits of plane 0,
    // most significant bit first. Only the first print_width pixels are
    // written (so the bits after them in the last sent byte stay clear); the
    // bytes for window_width pixels are cleared first.
    //
    // row is not used. Returns kNoRowLeft when the image has no row left.
    std::int32_t read_row(std::int32_t bits_per_pixel, std::int32_t grey_flag, std::int32_t row,
                          std::int32_t window_width, std::uint8_t* plane0, std::uint8_t* plane1,
                          std::uint8_t* plane2, std::int32_t left_pad, std::int32_t print_width,
                          std::int32_t x_repeat) noexcept;

  private:
    std::int32_t read_rgb_row(bool grey, std::int32_t window_width, std::uint8_t* plane0,
                              std::uint8_t* plane1, std::uint8_t* plane2,
                              std::int32_t print_width) const noexcept;
    std::int32_t read_palette_row(std::int32_t window_width, std::uint8_t* plane0,
                                  std::uint8_t* plane1, std::uint8_t* plane2,
                                  std::int32_t print_width) const noexcept;
    std::int32_t read_bit_row(std::int32_t window_width, std::uint8_t* plane0,
                              std::int32_t print_width, std::int32_t x_repeat) const noexcept;

    Atil::RowProviderInterface* m_provider;
    std::int32_t m_width;
    std::vector<std::uint8_t> m_row;
    // The palette map's low bytes, and which indexes print as white.
    std::array<std::array<std::uint8_t, 3>, 256> m_palette;
    std::array<bool, 256> m_palette_white;
};
