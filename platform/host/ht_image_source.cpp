/*
 * Implements the image source's callbacks. The device calls on_request through the record, which
 * logs the request, applies the scripted no-strip and error controls and asks deliver to build the
 * strip; on_release frees that strip's storage and logs the busy flag. Each strip lives in a
 * heap-held Delivered kept in m_out, so the pointer given to the device stays valid while later
 * strips are added, until it is released. Both constructors read pixels only through the pixel
 * function.
 */
#include "platform/host/ht_image_source.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

// strip.data points into data, so the two live and die together in one heap block.
struct HT_Image_Source::Delivered {
    Ism_Strip strip{};
    std::vector<std::uint8_t> data;
};

namespace {

std::uint8_t red_of(std::uint32_t color) {
    return static_cast<std::uint8_t>(color >> 16);
}
std::uint8_t green_of(std::uint32_t color) {
    return static_cast<std::uint8_t>(color >> 8);
}
std::uint8_t blue_of(std::uint32_t color) {
    return static_cast<std::uint8_t>(color);
}
// Only an alpha of 0 counts as transparent; any other alpha is opaque here.
bool transparent(std::uint32_t color) {
    return (color >> 24) == 0;
}

// Reads the first two colour bytes as a little-endian value, e.g. bytes 0x34, 0x12 give 0x1234.
std::uint16_t value_of(const Ism_Color& color) {
    return static_cast<std::uint16_t>(color.bytes[0] | (color.bytes[1] << 8));
}

// The number of entries a request palette has for each pixel size. Any other size gives 0, so no
// palette is recorded for 32-bit requests.
std::size_t palette_size(std::int16_t bits_per_pixel) {
    switch (bits_per_pixel) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The index of the palette entry nearest to the colour, remembered per colour.
class NearestEntry {
  public:
    NearestEntry(const Ism_Palette_Entry* palette, std::size_t size)
        : m_palette(palette), m_size(size) {}

    // Searches every entry by squared RGB distance, ignoring alpha; the strict less-than keeps the
    // first of equally near entries. Example: colour (10,10,10) against entries (0,0,0) and
    // (20,20,20) gives 300 for both, so index 0 wins.
    std::uint8_t operator()(std::uint32_t color) {
        const std::uint32_t rgb = color & 0xFFFFFFu;
        // Results are cached per RGB value. Each deliver makes its own NearestEntry for its
        // request's palette, so the cache never mixes palettes.
        const auto found = m_known.find(rgb);
        if (found != m_known.end()) {
            return found->second;
        }
        std::size_t best = 0;
        long best_distance = -1;
        for (std::size_t i = 0; i < m_size; ++i) {
            const long dr = long{m_palette[i].red} - red_of(rgb);
            const long dg = long{m_palette[i].green} - green_of(rgb);
            const long db = long{m_palette[i].blue} - blue_of(rgb);
            const long distance = dr * dr + dg * dg + db * db;
            if (best_distance < 0 || distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
        // Palettes have at most 256 entries, so the index fits a byte.
        const auto index = static_cast<std::uint8_t>(best);
        m_known.emplace(rgb, index);
        return index;
    }

  private:
    const Ism_Palette_Entry* m_palette;
    std::size_t m_size;
    std::unordered_map<std::uint32_t, std::uint8_t> m_known;
};

} // namespace

// The width is captured unclamped, and pixel (column, row) is pixels[row * width + column]; e.g.
// width 4 puts (1, 2) at index 9.
HT_Image_Source::HT_Image_Source(std::int32_t width, std::int32_t height,
                                 std::vector<std::uint32_t> pixels, std::int32_t left,
                                 std::int32_t bottom)
    : HT_Image_Source(
          width, height,
          [width, pixels = std::move(pixels)](std::int32_t column, std::int32_t row) {
              // Missing pixels read as transparent.
              const auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(column);
              return index < pixels.size() ? pixels[index] : 0u;
          },
          left, bottom) {}

// Negative sizes count as 0. right and top are summed in 64 bits, so left + width - 1 cannot
// overflow before the cast. Example: left 10 and width 4 give right 13; width 0 gives right 9, an
// empty rectangle for which deliver refuses every request.
HT_Image_Source::HT_Image_Source(std::int32_t width, std::int32_t height, Pixel_Function pixel,
                                 std::int32_t left, std::int32_t bottom)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixel(std::move(pixel)) {
    m_record.left = left;
    m_record.bottom = bottom;
    m_record.right = static_cast<std::int32_t>(std::int64_t{left} + m_width - 1);
    m_record.top = static_cast<std::int32_t>(std::int64_t{bottom} + m_height - 1);
    // The callbacks are static and find this object through user_data; the class can be neither
    // copied nor moved, so that address stays valid.
    m_record.request = on_request;
    m_record.release = on_release;
    m_record.user_data = this;
}

HT_Image_Source::~HT_Image_Source() = default;

// Numbers count requests from 1. The default 0 never matches, because the count is at least 1 when
// it is compared.
void HT_Image_Source::error_at_strip(int number, bool second_field) {
    m_error_at = number;
    m_error_in_second = second_field;
}

void HT_Image_Source::no_strip_at(int number) {
    m_no_strip_at = number;
}

void HT_Image_Source::deliver_bytes(std::vector<std::uint8_t> bytes, std::int32_t stride) {
    m_bytes = std::move(bytes);
    m_bytes_stride = stride;
}

// The request is recorded first, so even refused requests appear in requests() and count toward
// the scripted numbers. The palette copy takes as many entries as the pixel size implies, and the
// outline copy takes 2 * clip_value_32 ints, one x,y pair per point.
Ism_Strip* HT_Image_Source::on_request(Ism_Request* request, void* user_data, void**) {
    auto& source = *static_cast<HT_Image_Source*>(user_data);
    Received received{*request, {}, {}, source.m_record.busy};
    if (request->palette != nullptr) {
        received.palette.assign(request->palette,
                                request->palette + palette_size(request->bits_per_pixel));
    }
    if (request->clip_outline != nullptr && request->clip_value_32 > 0) {
        received.clip_outline.assign(request->clip_outline,
                                     request->clip_outline + 2 * request->clip_value_32);
    }
    source.m_requests.push_back(std::move(received));
    // The no-strip check comes before deliver, so that request builds nothing; the error flag
    // below is set only on a strip that was actually made.
    if (static_cast<int>(source.m_requests.size()) == source.m_no_strip_at) {
        return nullptr;
    }
    Ism_Strip* strip = source.deliver(*request);
    if (strip != nullptr && static_cast<int>(source.m_requests.size()) == source.m_error_at) {
        (source.m_error_in_second ? strip->second_error : strip->error) = 1;
    }
    return strip;
}

// Finds the strip by address among those given out, and erasing its Delivered frees the bytes. An
// address not held removes nothing, but its busy flag is still logged.
void HT_Image_Source::on_release(Ism_Strip* strip, void* user_data, void*) {
    auto& source = *static_cast<HT_Image_Source*>(user_data);
    std::erase_if(source.m_out, [strip](const std::unique_ptr<Delivered>& delivered) {
        return &delivered->strip == strip;
    });
    try {
        source.m_releases.push_back(source.m_record.busy);
    } catch (...) {
        // The record is a test aid: taking the strip back does not depend on it.
    }
}

// Gives null for any request whose columns or rows leave the source rectangle or run backwards,
// for any pixel size other than 32, 8, 2 or 1, and for an 8- or 1-bit request without a palette.
// Example: a 4×3 source at (0,0) has top 2, so rows 0 to 3 are refused.
Ism_Strip* HT_Image_Source::deliver(const Ism_Request& request) {
    const std::int64_t top = std::int64_t{m_record.bottom} + m_height - 1;
    if (request.left < m_record.left || request.right > m_record.right ||
        request.left > request.right || request.first_row < m_record.bottom ||
        request.last_row > top || request.first_row > request.last_row) {
        return nullptr;
    }
    const auto width = static_cast<std::size_t>(request.right - request.left + 1);
    const auto rows = static_cast<std::size_t>(request.last_row - request.first_row + 1);
    std::size_t row_bytes = 0;
    switch (request.bits_per_pixel) {
    case 32:
        row_bytes = width * 4;
        break;
    case 8:
    case 2:
        row_bytes = width;
        break;
    case 1:
        // Eight pixels per byte, rounded up: 10 pixels take 2 bytes.
        row_bytes = (width + 7) / 8;
        break;
    default:
        return nullptr;
    }
    const bool by_palette = request.bits_per_pixel == 8 || request.bits_per_pixel == 1;
    if (by_palette && request.palette == nullptr) {
        return nullptr;
    }
    auto delivered = std::make_unique<Delivered>();
    // Scripted bytes replace generated ones only after the checks pass, so a request that would be
    // refused still gets null; padding is not added to them.
    if (!m_bytes.empty()) {
        delivered->data = m_bytes;
        delivered->strip.data = delivered->data.data();
        delivered->strip.stride = m_bytes_stride;
        m_out.push_back(std::move(delivered));
        return &m_out.back()->strip;
    }
    // Negative padding counts as 0, and padding bytes stay 0. Example: 3 pixels at 32 bits with
    // padding 2 give a stride of 14.
    const std::size_t stride = row_bytes + static_cast<std::size_t>(std::max(m_padding, 0));
    delivered->data.assign(stride * rows, 0);
    NearestEntry nearest(request.palette, palette_size(request.bits_per_pixel));
    for (std::size_t i = 0; i < rows; ++i) {
        // Data row i is source row last_row - i.
        const auto picture_row =
            static_cast<std::int32_t>(top - (request.last_row - static_cast<std::int64_t>(i)));
        const std::int32_t first_column = request.left - m_record.left;
        std::uint8_t* to = delivered->data.data() + i * stride;
        for (std::size_t j = 0; j < width; ++j) {
            const std::uint32_t color =
                m_pixel(first_column + static_cast<std::int32_t>(j), picture_row);
            switch (request.bits_per_pixel) {
            case 32:
                to[4 * j] = red_of(color);
                to[4 * j + 1] = green_of(color);
                to[4 * j + 2] = blue_of(color);
                to[4 * j + 3] = static_cast<std::uint8_t>(color >> 24);
                break;
            case 8:
                to[j] = nearest(color);
                break;
            case 2:
                // Each pixel takes one byte, so the cast keeps only the low byte of the colour's
                // 16-bit value.
                to[j] = transparent(color) ? 0
                        : (color & 0xFFFFFFu) == 0
                            ? static_cast<std::uint8_t>(value_of(request.color_c))
                            : static_cast<std::uint8_t>(value_of(request.color_a));
                break;
            // Only the 1-bit size reaches here. Bytes start at 0, so only 1 bits are ORed in:
            // pixel j sets bit 7 - j % 8 of byte j / 8, e.g. j = 9 sets mask 0x40 in byte 1.
            default:
                if (!transparent(color) && nearest(color) == 1) {
                    to[j / 8] = static_cast<std::uint8_t>(to[j / 8] | (0x80u >> (j % 8)));
                }
                break;
            }
        }
    }
    // Moving the unique_ptr into m_out does not move the vector's buffer, so the data pointer
    // taken here stays valid.
    delivered->strip.data = delivered->data.data();
    delivered->strip.stride = static_cast<std::int32_t>(stride);
    m_out.push_back(std::move(delivered));
    return &m_out.back()->strip;
}
