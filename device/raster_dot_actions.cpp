// The dot actions (87) and the polytriangle action (13). Device y grows
// upward: device point (x, y) is page pixel (x, H - y), H the window height.
#include <algorithm>
#include <cstdint>

#include "device/drawing_device.h"
#include "device/page_colours.h"
#include "device/raster_actions.h"
#include "device/raster_errors.h"
#include "platform/host/standard_drawing.h"
#include "shared/fixed_texts.h"

namespace {

// The face pattern that the host's standard routine fills itself.
constexpr int kHostFacePattern = 64;

// The dot's page pixel value: the colour passed with the dot, else the
// rendition's current colour, encoded for the colour system.
[[gnu::always_inline]] inline std::uint32_t dot_value(const DrawingDevice& device,
                                                      HT_Rendition_Ref rendition,
                                                      const std::uint32_t* color,
                                                      const char16_t* location) {
    switch (device.color_system()) {
    case 0:
        return color != nullptr ? (*color & 0xFFu) : rendition->get_color_index();
    case 1:
        return rgb32_page_value(color != nullptr ? *color : rendition->get_color());
    case 2:
        return bitonal_page_value(color != nullptr ? *color : rendition->get_color(),
                                  device.back_color());
    default:
        throw_severe(location, device_text::unknown_color_system, kRasterDrawRevision);
    }
}

// Puts the value at page column x, row y; the page image leaves pixels
// outside it, and a page of another depth, alone.
void put_pixel(Atil::ImageContext& page, std::int32_t color_system, std::int32_t x, std::int32_t y,
               std::uint32_t value) {
    switch (color_system) {
    case 0:
        page.put8(x, y, static_cast<std::uint8_t>(value));
        break;
    case 1:
        page.put32(x, y, value);
        break;
    default:
        page.put1(x, y, static_cast<std::uint8_t>(value));
        break;
    }
}

// A block dot: its first column and row on the page, and the part of it
// inside the page image, end limits exclusive.
struct Block {
    int size;
    std::int64_t first_column;
    std::int64_t first_row;
    std::int64_t left;
    std::int64_t right;
    std::int64_t top;
    std::int64_t bottom;
};

// Puts the pixels of the block that lie inside the page image and, with a
// clip contour, inside the contour at their device point (column, h - row);
// with a contour the 2 x 2 block is visited row by row, the 4 x 4 block
// column by column, each from its top row down.
template <class Put>
void put_block(const Block& block, const HT_Contour_Set_Data* contour, std::int64_t h, float z,
               Put put) {
    if (contour == nullptr) {
        for (auto row = static_cast<std::int32_t>(block.top); row < block.bottom; ++row) {
            for (auto column = static_cast<std::int32_t>(block.left); column < block.right;
                 ++column) {
                put(column, row);
            }
        }
        return;
    }
    for (int outer = 0; outer < block.size; ++outer) {
        for (int inner = 0; inner < block.size; ++inner) {
            const std::int64_t column = block.first_column + (block.size == 2 ? inner : outer);
            const std::int64_t row = block.first_row + (block.size == 2 ? outer : inner);
            if (column >= block.left && column < block.right && row >= block.top &&
                row < block.bottom &&
                contour->point_inside(static_cast<float>(column), static_cast<float>(h - row), z)) {
                put(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            }
        }
    }
}

} // namespace

void raster_plotter_draw_dci_dot(HT_Plotter_Device_Data* device_data, HT_Rendition_Ref rendition,
                                 const HT_DCI_Point& point, const std::uint32_t* color) {
    DrawingDevice device(device_data);
    Atil::ImageContext* page = device.start_drawing();
    if (page == nullptr) {
        return;
    }
    if (point.x < 0 || point.x > device.width() || point.y < 0 || point.y > device.height()) {
        return;
    }
    // A counted reference while the contour is tested.
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour = rendition->get_clip_contour();
    if (contour && !contour->point_inside(static_cast<float>(point.x), static_cast<float>(point.y),
                                          static_cast<float>(point.z))) {
        return;
    }
    const std::uint32_t value = dot_value(device, rendition, color, method_label::draw_dci_dot);
    put_pixel(*page, device.color_system(), point.x, device.height() - point.y, value);
}

// The block is pulled inside the window at its upper edges (right, top) as
// the host expects; what still lies outside the page image at the lower
// edges, or in windows narrower than the block, is clipped.
void raster_plotter_draw_over400dpi_dci_dot(HT_Plotter_Device_Data* device_data,
                                            HT_Rendition_Ref rendition, const HT_DCI_Point& point,
                                            const std::uint32_t* color) {
    DrawingDevice device(device_data);
    Atil::ImageContext* page = device.start_drawing();
    if (page == nullptr) {
        return;
    }
    const std::uint32_t value =
        dot_value(device, rendition, color, method_label::draw_over400dpi_dci_dot);
    const std::int64_t w = device.width();
    const std::int64_t h = device.height();
    const std::int64_t x = point.x;
    const std::int64_t y = point.y;
    int size = 0;
    std::int64_t first_column = 0;
    std::int64_t first_row = 0;
    if (device.resolution() <= 600) {
        size = 2;
        first_column = std::min(x, w - 1);
        first_row = h - std::min(y + 1, h);
    } else {
        size = 4;
        first_column = x > w - 3 ? w - 3 : (x > 0 ? x - 1 : x);
        first_row = h - y - 2;
        if (first_row < 0) {
            first_row = 0;
        } else if (first_row > h - 3) {
            first_row = h - 3;
        }
    }
    // The block's part inside the page image, end limits exclusive.
    const Atil::Size image = page->size();
    const Block block{size,
                      first_column,
                      first_row,
                      std::max<std::int64_t>(first_column, 0),
                      std::min<std::int64_t>(first_column + size, image.width),
                      std::max<std::int64_t>(first_row, 0),
                      std::min<std::int64_t>(first_row + size, image.height)};
    if (block.left >= block.right || block.top >= block.bottom) {
        return;
    }
    const HT_Smart_Pointer<HT_Contour_Set_Data> contour = rendition->get_clip_contour();
    const auto z = static_cast<float>(point.z);
    switch (device.color_system()) {
    case 0:
        put_block(block, contour.get(), h, z, [page, value](std::int32_t x, std::int32_t y) {
            page->put8(x, y, static_cast<std::uint8_t>(value));
        });
        break;
    case 1:
        put_block(block, contour.get(), h, z,
                  [page, value](std::int32_t x, std::int32_t y) { page->put32(x, y, value); });
        break;
    default:
        put_block(block, contour.get(), h, z, [page, value](std::int32_t x, std::int32_t y) {
            page->put1(x, y, static_cast<std::uint8_t>(value));
        });
        break;
    }
}

void raster_plotter_draw_dci_polytriangle(HT_Plotter_Device_Data* device_data,
                                          HT_Rendition_Ref rendition, int count,
                                          const HT_DCI_Point* points) {
    DrawingDevice device(device_data);
    if (device.start_drawing() == nullptr) {
        return;
    }
    if (rendition->get_clip_contour() || rendition->get_face_pattern() == kHostFacePattern) {
        HD_Standard_Draw_DCI_Polytriangle(device_data, rendition, count, points);
        return;
    }
    float weight = rendition->get_line_weight();
    if (!(weight > 0.0f)) {
        weight = 1.0f;
    }
    const float scaled = static_cast<float>(device.resolution()) * 0.1f * weight;
    int width = 1;
    if (scaled >= 2147483647.0f) {
        width = INT32_MAX;
    } else if (scaled >= 1.0f) {
        width = static_cast<int>(scaled);
    }
    for (int i = 0; i + 2 < count; ++i) {
        const HT_DCI_Point* triangle = &points[i];
        const auto [left, right] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
        const auto [bottom, top] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
        const bool wide = std::int64_t{right} - left > std::int64_t{top} - bottom;
        HD_Fill_2DI_Polygon(device_data, rendition, 3, triangle, 1, width, wide, false);
    }
}
