/*
 * Turns each row of the page image into up to three byte planes for printing and reports whether
 * the row carries ink. The constructor sizes one row buffer at four bytes per image pixel and
 * caches the palette's low bytes, along with which indexes print white. read_row fetches the next
 * row into that buffer, fills the left padding with 255 and hands off by bit depth to the RGB,
 * palette or 1-bit reader, all of which read the same buffer. Ink is judged only over the first
 * print_width pixels that the image holds.
 */
#include "device/raster_row_reader.h"

#include "device/printed_grey.h"
#include "device/swap_black_and_white.h"
#include "device/vector_clones.h"

#include <algorithm>
#include <cstring>

namespace {

// Each bit of a byte repeated `factor` times, most significant bit first.
template <typename Word, int factor> constexpr std::array<Word, 256> spread_table() {
    // Value-initialised, so every entry starts at zero before the loop fills it.
    std::array<Word, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        Word spread = 0;
        for (int bit = 7; bit >= 0; --bit) {
            // Each set bit becomes `factor` ones and each clear bit `factor` zeros, working from
            // bit 7 down; for factor 2, value 0x81 gives 0b11 shifted left 14 places OR 0b11,
            // which is 0xC003.
            const Word bits = (value >> bit) & 1u ? Word((1u << factor) - 1) : Word(0);
            spread = static_cast<Word>(spread << factor | bits);
        }
        table[value] = spread;
    }
    return table;
}

// Eight bits spread to exactly 16 or 32 bits, so each entry fills its word; read_bit_row uses them
// for x_repeat 2 and 4.
constexpr std::array<std::uint16_t, 256> kSpreadTwice = spread_table<std::uint16_t, 2>();
constexpr std::array<std::uint32_t, 256> kSpreadFourTimes = spread_table<std::uint32_t, 4>();

// The most significant byte goes first, so the table's leading bit lands in the leftmost output
// byte whatever the host byte order; 0xC003 is stored as C0 then 03.
template <typename Word> void store_big_endian(std::uint8_t* out, Word word) {
    for (int byte = static_cast<int>(sizeof(Word)) - 1; byte >= 0; --byte) {
        *out++ = static_cast<std::uint8_t>(word >> (8 * byte));
    }
}

std::int32_t clamp_count(std::int32_t count, std::int32_t limit) {
    // std::clamp needs its low bound not above its high bound, hence the max; count 500 with limit
    // 300 gives 300, count -5 gives 0, and a negative limit gives 0.
    return std::clamp(count, 0, std::max(limit, 0));
}

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// One pixel of a 32-bit row as it is printed.
Rgb printed_rgb(const std::uint8_t* pixel, bool grey) {
    // Only the first three bytes of the four-byte pixel are used; the fourth is ignored.
    Rgb rgb{pixel[0], pixel[1], pixel[2]};
    swap_black_and_white(rgb.red, rgb.green, rgb.blue);
    if (grey) {
        make_printed_grey(rgb.red, rgb.green, rgb.blue);
    }
    return rgb;
}

// Pixels begin..end of a 32-bit row into the planes with black and white
// exchanged, without a branch per pixel so that the loop can be vectorised;
// returns the OR of the inverted AND of each pixel's samples (0: all white).
VECTOR_CLONES
std::uint8_t exchange_row(const std::uint8_t* __restrict pixels, std::size_t begin, std::size_t end,
                          std::uint8_t* __restrict plane0, std::uint8_t* __restrict plane1,
                          std::uint8_t* __restrict plane2) {
    std::uint8_t not_white = 0;
    for (std::size_t x = begin; x < end; ++x) {
        const std::uint8_t r = pixels[4 * x];
        const std::uint8_t g = pixels[4 * x + 1];
        const std::uint8_t b = pixels[4 * x + 2];
        // All ones where the stored pixel is black (it prints white), and
        // where it is white (it prints black).
        const auto black = static_cast<std::uint8_t>(-static_cast<int>((r | g | b) == 0));
        const auto white = static_cast<std::uint8_t>(-static_cast<int>((r & g & b) == 255));
        const auto red = static_cast<std::uint8_t>((r | black) & ~white);
        const auto green = static_cast<std::uint8_t>((g | black) & ~white);
        const auto blue = static_cast<std::uint8_t>((b | black) & ~white);
        plane0[x] = red;
        plane1[x] = green;
        plane2[x] = blue;
        // The AND of the three samples is 255 only for a pixel that prints white, so its inverse
        // is nonzero for any pixel with ink.
        not_white |= static_cast<std::uint8_t>(~(red & green & blue));
    }
    return not_white;
}

bool is_white(const Rgb& rgb) {
    return rgb.red == 255 && rgb.green == 255 && rgb.blue == 255;
}

} // namespace

// A null provider gives width 0, and a negative width gives an empty row buffer through the max.
Raster_Row_Reader::Raster_Row_Reader(Atil::RowProviderInterface* provider,
                                     const Palette_Rgb_Table& palette)
    : m_provider(provider), m_width(provider != nullptr ? provider->size().width : 0),
      m_row(static_cast<std::size_t>(std::max(m_width, 0)) * 4) {
    for (std::size_t index = 0; index < m_palette.size(); ++index) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            // Only the low byte of each table value is kept; 0x1FF becomes 0xFF, and the white
            // test below uses these truncated bytes.
            m_palette[index][channel] = static_cast<std::uint8_t>(palette[index][channel]);
        }
        m_palette_white[index] =
            is_white({m_palette[index][0], m_palette[index][1], m_palette[index][2]});
    }
}

std::int32_t Raster_Row_Reader::read_row(std::int32_t bits_per_pixel, std::int32_t grey_flag,
                                         std::int32_t, std::int32_t window_width,
                                         std::uint8_t* plane0, std::uint8_t* plane1,
                                         std::uint8_t* plane2, std::int32_t left_pad,
                                         std::int32_t print_width, std::int32_t x_repeat) noexcept {
    // The buffer always holds four bytes per pixel whatever the depth; the 8-bit and 1-bit readers
    // read only from its start.
    if (m_provider == nullptr || !m_provider->getNextRow(m_row.data(), m_row.size())) {
        return kNoRowLeft;
    }
    // A negative pad counts as 0, and the readers get the planes advanced past the pad so they
    // index from 0.
    const auto pad = static_cast<std::size_t>(std::max(left_pad, 0));
    for (std::uint8_t* plane : {plane0, plane1, plane2}) {
        if (plane != nullptr && pad > 0) {
            std::memset(plane, 255, pad);
        }
    }
    // A negative window becomes 0, so the background fills below get empty ranges.
    window_width = std::max(window_width, 0);
    switch (bits_per_pixel) {
    case 24:
        return read_rgb_row(grey_flag != 0, window_width, plane0 + pad, plane1 + pad, plane2 + pad,
                            print_width);
    case 8:
        return read_palette_row(window_width, plane0 + pad, plane1 + pad, plane2 + pad,
                                print_width);
    case 1:
        return read_bit_row(window_width, plane0 + pad, print_width, x_repeat);
    // For any other depth the row is still consumed but nothing is written, and the row reports as
    // blank.
    default:
        return kBlank;
    }
}

std::int32_t Raster_Row_Reader::read_rgb_row(bool grey, std::int32_t window_width,
                                             std::uint8_t* plane0, std::uint8_t* plane1,
                                             std::uint8_t* plane2,
                                             std::int32_t print_width) const noexcept {
    const std::int32_t readable = std::min(window_width, m_width);
    const std::int32_t tested = clamp_count(print_width, readable);
    const std::uint8_t* pixels = m_row.data();
    std::uint8_t not_white = 0;
    // The grey path converts each pixel through printed_rgb. The colour path calls the vectorised
    // routine twice: once over the tested pixels to get the ink flag, then over the rest, whose
    // flag is dropped.
    if (grey) {
        for (std::int32_t x = 0; x < readable; ++x) {
            const Rgb rgb = printed_rgb(pixels + 4 * x, true);
            plane0[x] = rgb.red;
            plane1[x] = rgb.green;
            plane2[x] = rgb.blue;
            if (x < tested) {
                not_white |= static_cast<std::uint8_t>(~(rgb.red & rgb.green & rgb.blue));
            }
        }
    } else {
        const auto tested_end = static_cast<std::size_t>(tested);
        not_white = exchange_row(pixels, 0, tested_end, plane0, plane1, plane2);
        exchange_row(pixels, tested_end, static_cast<std::size_t>(readable), plane0, plane1,
                     plane2);
    }
    // Beyond the image: background, which prints as white.
    for (std::uint8_t* plane : {plane0, plane1, plane2}) {
        std::fill(plane + readable, plane + window_width, std::uint8_t{255});
    }
    return not_white != 0 ? kInk : kBlank;
}

std::int32_t Raster_Row_Reader::read_palette_row(std::int32_t window_width, std::uint8_t* plane0,
                                                 std::uint8_t* plane1, std::uint8_t* plane2,
                                                 std::int32_t print_width) const noexcept {
    const std::int32_t readable = std::min(window_width, m_width);
    // Indexes are one byte per pixel at the start of the row buffer.
    const std::int32_t tested = clamp_count(print_width, readable);
    const std::uint8_t* indexes = m_row.data();
    bool ink = false;
    for (std::int32_t x = 0; x < readable; ++x) {
        const std::uint8_t index = indexes[x];
        plane0[x] = m_palette[index][0];
        plane1[x] = m_palette[index][1];
        plane2[x] = m_palette[index][2];
    }
    // A separate pass keeps the copy loop free of the ink test; it covers only the tested pixels.
    for (std::int32_t x = 0; x < tested; ++x) {
        ink = ink || !m_palette_white[indexes[x]];
    }
    // Positions past the image take palette entry 0 as background.
    for (std::int32_t x = std::max(readable, 0); x < window_width; ++x) {
        plane0[x] = m_palette[0][0];
        plane1[x] = m_palette[0][1];
        plane2[x] = m_palette[0][2];
    }
    return ink ? kInk : kBlank;
}

std::int32_t Raster_Row_Reader::read_bit_row(std::int32_t window_width, std::uint8_t* plane0,
                                             std::int32_t print_width,
                                             std::int32_t x_repeat) const noexcept {
    if (x_repeat < 1) {
        return kBlank;
    }
    // The count is the number of bytes covering window_width × x_repeat bits, rounded up; it is
    // computed in 64 bits so the product cannot overflow int32. Window 100 with repeat 3 gives 300
    // bits, which is 38 bytes.
    const auto cleared =
        static_cast<std::size_t>((static_cast<std::int64_t>(window_width) * x_repeat + 7) / 8);
    std::memset(plane0, 0, cleared);

    const std::int32_t pixels = clamp_count(print_width, std::min(window_width, m_width));
    const std::uint8_t* bits = m_row.data();
    // For 13 pixels this gives one whole byte and 5 leftover bits, so 2 input bytes are read.
    const std::int32_t whole_bytes = pixels / 8;
    const std::int32_t last_bits = pixels % 8;
    const std::int32_t input_bytes = whole_bytes + (last_bits != 0 ? 1 : 0);
    // The pixels from print_width on are not sent and must not mark the row.
    auto input_byte = [&](std::int32_t i) -> std::uint8_t {
        return i < whole_bytes ? bits[i]
                               : static_cast<std::uint8_t>(bits[i] & (0xFF00 >> last_bits));
    };

    std::uint8_t any = 0;
    for (std::int32_t i = 0; i < input_bytes; ++i) {
        const std::uint8_t value = input_byte(i);
        any |= value;
        // The plane is already cleared, so a byte without ink needs no writing.
        if (value == 0) {
            continue;
        }
        switch (x_repeat) {
        case 1:
            plane0[i] = value;
            break;
        case 2:
            store_big_endian(plane0 + 2 * i, kSpreadTwice[value]);
            break;
        case 4:
            store_big_endian(plane0 + 4 * i, kSpreadFourTimes[value]);
            break;
        case 8:
            for (int bit = 0; bit < 8; ++bit) {
                plane0[8 * i + bit] = (value << bit) & 0x80 ? 0xFF : 0x00;
            }
            break;
        default:
            for (int bit = 0; bit < 8; ++bit) {
                if (((value << bit) & 0x80) == 0) {
                    continue;
                }
                // Each set input bit sets x_repeat consecutive output bits; with repeat 3, byte 0
                // bit 1 starts at output bit 3 and sets 0x10|0x08|0x04, which is 0x1C in plane
                // byte 0.
                const std::int64_t first = (static_cast<std::int64_t>(i) * 8 + bit) * x_repeat;
                for (std::int64_t out = first; out < first + x_repeat; ++out) {
                    plane0[out / 8] |= static_cast<std::uint8_t>(0x80 >> (out % 8));
                }
            }
            break;
        }
    }
    // Because `any` is taken from the masked bytes, pixels past print_width cannot mark the row.
    return any != 0 ? kInk : kBlank;
}
