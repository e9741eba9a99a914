// The image-source strip drawer. The image is asked for in horizontal strips
// of at most 512 KB of pixel data, from the top strip down; each strip is
// drawn straight into the page (32-bit pixels that are not transparent, or
// 2-bit codes) or built in a temporary image that is pasted into the page
// whole. Nothing is written outside the page image.
//
// Memory that runs out while the image is drawn (the row buffer, the clip
// outline, the temporary image, its context, its row reader or the paste)
// ends the drawing with the error that it was not made, so that no page goes
// on with part of its picture missing; a strip that the source does not
// deliver ends the drawing quietly.
#include "device/raster_ism_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "device/drawing_device.h"
#include "device/pixel_rounding.h"
#include "device/raster_buffer.h"
#include "device/raster_errors.h"
#include "device/swap_black_and_white.h"
#include "shared/fixed_texts.h"

namespace {

constexpr std::int64_t kStripBudget = 524288;
// The largest strip count and number the request's 16-bit fields hold.
constexpr std::int64_t kLargestStripField = 32767;
// The key colour of transparent 32-bit pixels.
constexpr std::uint8_t kKey[3] = {'*', 'N', 'W'};

enum class StripForm {
    index8_temporary,  // colour system 0
    rgb32_temporary,   // colour system 1
    rgb32_direct,      // colour system 1, the source asks for it or a contour clips
    one_bit_temporary, // colour system 2 on a light background, with a contour
    two_bit_direct,    // colour system 2 otherwise
};

bool is_temporary(StripForm form) {
    return form == StripForm::index8_temporary || form == StripForm::rgb32_temporary ||
           form == StripForm::one_bit_temporary;
}

std::int64_t rounded_up_division(std::int64_t value, std::int64_t divisor) {
    return (value + divisor - 1) / divisor;
}

std::int16_t strip_field(std::int64_t value) {
    return static_cast<std::int16_t>(std::min(value, kLargestStripField));
}

// Overwrites the colour's first two bytes with a 16-bit value.
void set_value(Ism_Color& color, std::uint16_t value) {
    color.bytes[0] = static_cast<std::uint8_t>(value);
    color.bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void set_bytes(Ism_Color& color, std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
    color.bytes[0] = static_cast<std::uint8_t>(b0);
    color.bytes[1] = static_cast<std::uint8_t>(b1);
    color.bytes[2] = static_cast<std::uint8_t>(b2);
}

// Exchanges pure black and pure white in the first three bytes of every
// 4-byte pixel.
void swap_black_and_white_pixels(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        std::uint8_t* pixel = pixels + 4 * j;
        swap_black_and_white(pixel[0], pixel[1], pixel[2]);
    }
}

bool skipped(const std::uint8_t* pixel) {
    return pixel[3] == 0 || std::memcmp(pixel, kKey, sizeof kKey) == 0;
}

class StripDrawer {
  public:
    StripDrawer(DrawingDevice& device, HT_Rendition_Ref rendition, const HT_DCI_Point& lower_left,
                Ism_Source& source, std::int64_t width, std::int64_t height)
        : m_device(device), m_rendition(rendition), m_x(lower_left.x), m_y(lower_left.y),
          m_source(source), m_width(width), m_height(height) {}

    void set_up();
    void draw();

  private:
    void choose_form();
    void copy_clip_outline();
    // Makes the temporary image usable for a strip of the given rows; false
    // when it cannot be. Throws the error that the drawing was not made when
    // memory runs out.
    bool prepare_temporary(std::int64_t rows, bool full_strip);
    // Pastes the temporary image into the page at the strip's top-left pixel.
    void paste_temporary(std::int64_t top_row);
    void draw_strip(const Ism_Strip& strip, std::int64_t rows, std::int64_t remaining);
    // Gives a received strip back to the source.
    void give_back(Ism_Strip* strip);
    void draw_direct_rgb32(const std::uint8_t* data, std::int64_t page_row);
    void draw_direct_two_bit(const std::uint8_t* data, std::int64_t page_row);
    // Copies a 32-bit data row into the row buffer with black and white exchanged.
    std::uint8_t* rgb32_row(const std::uint8_t* data);

    DrawingDevice& m_device;
    HT_Rendition_Ref m_rendition;
    std::int64_t m_x;
    std::int64_t m_y;
    Ism_Source& m_source;
    std::int64_t m_width;
    std::int64_t m_height;

    StripForm m_form = StripForm::two_bit_direct;
    std::int64_t m_rows_per_strip = 1;
    Ism_Request m_request{};
    std::array<Ism_Palette_Entry, 256> m_palette{};
    // The colours of the temporary palette image.
    std::array<Atil::RgbColor, 256> m_colors{};
    std::vector<std::int32_t> m_clip_outline;
    std::vector<std::uint8_t> m_row;
    Raster_Buffer m_temporary;
};

void StripDrawer::set_up() {
    m_request.serial = m_device.next_request_serial();
    m_request.host_value_64 = m_source.host_value_64;
    m_request.host_value_16 = static_cast<std::uint16_t>(m_source.host_value_32);
    m_request.one = 1.0;
    std::copy(std::begin(m_source.host_values), std::end(m_source.host_values),
              std::begin(m_request.host_values));
    m_request.palette = m_palette.data();
    const std::uint32_t back = m_device.back_color();
    set_bytes(m_request.color_a, back, back >> 8, back >> 16);
    set_bytes(m_request.color_b, kKey[0], kKey[1], kKey[2]);
    set_bytes(m_request.color_c, m_source.color[0], m_source.color[1], m_source.color[2]);
    choose_form();
    m_rows_per_strip = std::clamp<std::int64_t>(m_rows_per_strip, 1, m_height);
    if (m_rendition->get_clip_contour()) {
        copy_clip_outline();
    }
    if (m_form == StripForm::rgb32_temporary || m_form == StripForm::rgb32_direct) {
        try {
            m_row.resize(static_cast<std::size_t>(m_width) * 4 + 4);
        } catch (const std::bad_alloc&) {
            throw_drawing_not_made(method_label::draw_dci_ism_image);
        } catch (const std::length_error&) {
            throw_drawing_not_made(method_label::draw_dci_ism_image);
        }
    }
}

void StripDrawer::choose_form() {
    const bool contour = static_cast<bool>(m_rendition->get_clip_contour());
    const bool black_background = (m_device.back_color() & 0xFFFFFFu) == 0;
    switch (m_device.color_system()) {
    case 0:
        for (std::size_t k = 0; k < m_palette.size(); ++k) {
            const std::uint32_t color = m_device.palette().get_entry(static_cast<int>(k));
            m_palette[k] = {static_cast<std::uint8_t>(color >> 16),
                            static_cast<std::uint8_t>(color >> 8),
                            static_cast<std::uint8_t>(color)};
            m_colors[k] = {m_palette[k].red, m_palette[k].green, m_palette[k].blue, 255};
        }
        m_request.kind = ism_kind::one_byte;
        m_request.bits_per_pixel = 8;
        m_rows_per_strip = kStripBudget / (4 * rounded_up_division(m_width, 4));
        m_device.next_request_serial();
        set_value(m_request.color_a, 0);
        set_value(m_request.color_b, 254);
        set_value(m_request.color_c, m_rendition->get_color_index());
        m_form = StripForm::index8_temporary;
        break;
    case 1:
        m_request.kind = ism_kind::four_bytes;
        m_request.bits_per_pixel = 32;
        m_rows_per_strip = kStripBudget / (4 * m_width);
        m_form =
            m_source.direct == 1 || contour ? StripForm::rgb32_direct : StripForm::rgb32_temporary;
        break;
    case 2:
        set_value(m_request.color_b, 0);
        if (!black_background && m_source.direct == 0 && contour) {
            m_request.kind = ism_kind::one_bit;
            m_request.bits_per_pixel = 1;
            m_palette[0] = {255, 255, 255};
            m_palette[1] = {0, 0, 0};
            m_rows_per_strip = kStripBudget / (4 * rounded_up_division(m_width, 32));
            set_value(m_request.color_a, 1);
            set_value(m_request.color_c, 1);
            m_form = StripForm::one_bit_temporary;
        } else {
            m_request.kind = ism_kind::one_byte;
            m_request.bits_per_pixel = 2;
            m_palette[0] = {255, 255, 255};
            m_palette[1] = {0, 0, 0};
            m_palette[2] = {255, 255, 255};
            m_palette[3] = {255, 255, 255};
            m_rows_per_strip = kStripBudget / (4 * rounded_up_division(m_width, 4));
            m_device.next_request_serial();
            set_value(m_request.color_a, black_background ? 1 : 2);
            set_value(m_request.color_c, black_background ? 2 : 1);
            m_form = StripForm::two_bit_direct;
        }
        break;
    default:
        throw_severe(method_label::draw_dci_ism_image, device_text::unknown_color_system,
                     kRasterDrawRevision);
    }
}

void StripDrawer::copy_clip_outline() {
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour = m_rendition->get_clip_contour();
    const std::vector<HT_Point>& points = contour->get_points();
    try {
        m_clip_outline.reserve(points.size() * 2);
    } catch (const std::bad_alloc&) {
        throw_drawing_not_made(method_label::draw_dci_ism_image);
    }
    const auto rounded = [](float value) {
        return rounded_pixel(value).value_or(value < 0 ? INT32_MIN : INT32_MAX);
    };
    for (const HT_Point& point : points) {
        m_clip_outline.push_back(rounded(point.x));
        m_clip_outline.push_back(rounded(point.y));
    }
    m_request.clip_outline = m_clip_outline.data();
    m_request.clip_value_32 = contour->get_host_value_32();
    m_request.clip_value_64 = contour->get_host_value_64();
}

void StripDrawer::draw() {
    const std::int64_t strips = rounded_up_division(m_height, m_rows_per_strip);
    std::int64_t number = 1;
    for (std::int64_t remaining = m_height; remaining > 0;) {
        std::fill(std::begin(m_request.zero_d8), std::end(m_request.zero_d8), 0);
        m_request.strip_count = strip_field(strips);
        m_request.strip_number = strip_field(number);
        const std::int64_t rows = std::min(m_rows_per_strip, remaining);
        const std::int64_t bottom = m_source.bottom;
        m_request.left = m_request.area_copy[0] = m_source.left;
        m_request.first_row = m_request.area_copy[1] =
            saturated_coordinate(bottom + remaining - rows);
        m_request.right = m_request.area_copy[2] = m_source.right;
        m_request.last_row = m_request.area_copy[3] = saturated_coordinate(bottom + remaining - 1);
        if (is_temporary(m_form) && !prepare_temporary(rows, rows == m_rows_per_strip)) {
            return;
        }
        if (m_device.job_cancelled()) {
            return;
        }
        m_source.busy = 1;
        Ism_Strip* strip = m_source.request != nullptr
                               ? m_source.request(&m_request, m_source.user_data, &m_source.context)
                               : nullptr;
        ++number;
        if (strip == nullptr) {
            return;
        }
        const bool failed = strip->error != 0 || strip->second_error != 0;
        if (!failed) {
            try {
                draw_strip(*strip, rows, remaining);
            } catch (...) {
                give_back(strip);
                throw;
            }
        }
        give_back(strip);
        if (failed) {
            return;
        }
        remaining -= rows;
    }
}

void StripDrawer::give_back(Ism_Strip* strip) {
    m_source.busy = 0;
    if (m_source.release != nullptr) {
        m_source.release(strip, m_source.user_data, m_source.context);
    }
}

bool StripDrawer::prepare_temporary(std::int64_t rows, bool full_strip) {
    if (!full_strip) {
        m_temporary.release_image();
    }
    if (!m_temporary.m_image) {
        if (m_width > INT32_MAX) {
            return false;
        }
        const auto width = static_cast<std::int32_t>(m_width);
        const auto height = static_cast<std::int32_t>(rows);
        switch (m_form) {
        case StripForm::index8_temporary:
            m_temporary.create_palette_image(width, height, m_colors);
            break;
        case StripForm::rgb32_temporary:
            m_temporary.create_image(width, height, Raster_Buffer::kThirtyTwoBits, 3);
            break;
        default:
            m_temporary.create_image(width, height, Raster_Buffer::kOneBit, 3);
            break;
        }
    }
    // Without an image or its context memory ran out; an image that reports
    // itself unusable only ends the drawing.
    if (!m_temporary.m_image) {
        throw_drawing_not_made(method_label::draw_dci_ism_image);
    }
    if (!m_temporary.is_valid()) {
        m_temporary.release_image();
        return false;
    }
    if (!m_temporary.m_image_context) {
        m_temporary.release_image();
        throw_drawing_not_made(method_label::draw_dci_ism_image);
    }
    return true;
}

void StripDrawer::draw_strip(const Ism_Strip& strip, std::int64_t rows, std::int64_t remaining) {
    if (strip.data == nullptr) {
        return;
    }
    // Data row i is device row y + remaining - 1 - i.
    const std::int64_t top_row = std::int64_t{m_device.height()} - (m_y + remaining - 1);
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::uint8_t* data = strip.data + i * strip.stride;
        switch (m_form) {
        case StripForm::index8_temporary:
        case StripForm::one_bit_temporary:
            m_temporary.m_image_context->putRow(i, 0, m_width, data);
            break;
        case StripForm::rgb32_temporary:
            m_temporary.m_image_context->putRow(i, 0, m_width, rgb32_row(data));
            break;
        case StripForm::rgb32_direct:
            draw_direct_rgb32(data, top_row + i);
            break;
        case StripForm::two_bit_direct:
            draw_direct_two_bit(data, top_row + i);
            break;
        }
    }
    if (is_temporary(m_form)) {
        paste_temporary(top_row);
    }
}

void StripDrawer::paste_temporary(std::int64_t top_row) {
    Atil::Image* page = m_device.page_image();
    if (page == nullptr || top_row < INT32_MIN || top_row > INT32_MAX) {
        return;
    }
    // The temporary image exists, so a missing reader means that memory ran out.
    Atil::RowProviderInterface* strip_rows = m_temporary.get_row_reader(0, 0);
    if (strip_rows == nullptr) {
        throw_drawing_not_made(method_label::draw_dci_ism_image);
    }
    try {
        // The paste flag is set for 8-bit strips only.
        page->paste(
            *strip_rows,
            Atil::Offset{static_cast<std::int32_t>(m_x), static_cast<std::int32_t>(top_row)},
            m_form == StripForm::index8_temporary);
    } catch (const std::bad_alloc&) {
        throw_drawing_not_made(method_label::draw_dci_ism_image);
    }
}

std::uint8_t* StripDrawer::rgb32_row(const std::uint8_t* data) {
    const auto count = static_cast<std::size_t>(m_width);
    std::memcpy(m_row.data(), data, count * 4);
    swap_black_and_white_pixels(m_row.data(), count);
    return m_row.data();
}

void StripDrawer::draw_direct_rgb32(const std::uint8_t* data, std::int64_t page_row) {
    Atil::ImageContext* page = m_device.page();
    if (page == nullptr || page->bitsPerPixel() != 32 || page_row < 0 ||
        page_row > m_device.height()) {
        return;
    }
    const std::uint8_t* pixels = rgb32_row(data);
    // Each run of pixels that are neither transparent nor of the key colour.
    for (std::int64_t j = 0; j < m_width;) {
        if (skipped(pixels + 4 * j)) {
            ++j;
            continue;
        }
        std::int64_t end = j + 1;
        while (end < m_width && !skipped(pixels + 4 * end)) {
            ++end;
        }
        page->putRow(page_row, m_x + j, end - j, pixels + 4 * j);
        j = end;
    }
}

void StripDrawer::draw_direct_two_bit(const std::uint8_t* data, std::int64_t page_row) {
    Atil::ImageContext* page = m_device.page();
    if (page == nullptr || page->bitsPerPixel() != 1 || page_row < 0 ||
        page_row > m_device.height()) {
        return;
    }
    const std::int64_t first = std::max<std::int64_t>(0, -m_x);
    const std::int64_t end =
        std::min<std::int64_t>(m_width, std::int64_t{m_device.width()} + 1 - m_x);
    for (std::int64_t j = first; j < end; ++j) {
        const std::uint8_t code = data[j];
        if (code >= 1 && code <= 3) {
            page->put1(static_cast<std::int32_t>(m_x + j), static_cast<std::int32_t>(page_row),
                       code == 1 ? 1 : 0);
        }
    }
}

} // namespace

void raster_plotter_draw_dci_ism_image(HT_Plotter_Device_Data* device_data,
                                       HT_Rendition_Ref rendition, const HT_DCI_Point& lower_left,
                                       Ism_Source* source) {
    DrawingDevice device(device_data);
    device.activate();
    if (source == nullptr || device.page() == nullptr) {
        return;
    }
    const std::int64_t width = std::int64_t{source->right} - source->left + 1;
    const std::int64_t height = std::int64_t{source->top} - source->bottom + 1;
    if (width <= 0 || height <= 0) {
        return;
    }
    StripDrawer drawer(device, rendition, lower_left, *source, width, height);
    drawer.set_up();
    drawer.draw();
}
