// The image actions: shared images at a point (89, 91), rectangles of 8-bit
// indexes (101), 32-bit colours (97) and bitonal rows (105), and clearing
// the page (114).
//
// A rectangle's rows come from the top (the higher device y), row_bytes
// apart. Only what lies in the page image is drawn, and no source row is read
// past its row length: a positive row length limits the pixels taken per row.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "device/drawing_device.h"
#include "device/page_colours.h"
#include "device/pixel_rounding.h"
#include "device/raster_actions.h"
#include "device/raster_errors.h"
#include "device/raster_ism_image.h"
#include "platform/host/standard_drawing.h"
#include "shared/fixed_texts.h"

namespace {

// A rectangle in page columns and rows, limits inclusive, ordered.
struct PageRectangle {
    std::int64_t first_column;
    std::int64_t last_column;
    std::int64_t first_row;
    std::int64_t last_row;
};

PageRectangle page_rectangle(const DrawingDevice& device, const HT_DCI_Point& first,
                             const HT_DCI_Point& second) {
    const std::int64_t h = device.height();
    const std::int64_t r1 = h - first.y;
    const std::int64_t r2 = h - second.y;
    return {std::min(first.x, second.x), std::max(first.x, second.x), std::min(r1, r2),
            std::max(r1, r2)};
}

bool in_window(const DrawingDevice& device, const HT_DCI_Point& point) {
    return point.x >= 0 && point.x <= device.width() && point.y >= 0 && point.y <= device.height();
}

// The pixels taken from each source row: the rectangle's width, limited by a
// positive row length holding pixels_per_byte pixels per byte (a fraction
// for 32-bit pixels: bytes_per_pixel > 1).
std::int64_t pixels_per_row(const PageRectangle& area, int row_bytes, int pixels_per_byte,
                            int bytes_per_pixel) {
    const std::int64_t width = area.last_column - area.first_column + 1;
    if (row_bytes <= 0) {
        return width;
    }
    return std::min(width, std::int64_t{row_bytes} * pixels_per_byte / bytes_per_pixel);
}

// The page rows of the rectangle that lie in the page image.
std::int64_t first_visible_row(const PageRectangle& area) {
    return std::max<std::int64_t>(area.first_row, 0);
}
std::int64_t last_visible_row(const DrawingDevice& device, const PageRectangle& area) {
    return std::min<std::int64_t>(area.last_row, device.height());
}

// The start of a rectangle action: the page it draws into, or null when the
// page was cancelled, there is none or it is not of the given depth.
Atil::ImageContext* rectangle_page(DrawingDevice& device, int bits_per_pixel) {
    Atil::ImageContext* page = device.start_drawing();
    return page != nullptr && page->bitsPerPixel() == bits_per_pixel ? page : nullptr;
}

// Copies whole rows of a packed depth: row i of the source to page row
// first_row + i from the rectangle's first column, clipped to the page.
void put_rows(Atil::ImageContext& page, const DrawingDevice& device, const PageRectangle& area,
              std::int64_t pixels, int row_bytes, const std::uint8_t* rows) {
    for (std::int64_t row = first_visible_row(area); row <= last_visible_row(device, area); ++row) {
        const std::uint8_t* source = rows + (row - area.first_row) * row_bytes;
        page.putRow(row, area.first_column, pixels, source);
    }
}

} // namespace

void raster_plotter_draw_dc_image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                  float x, float y, float z, const HT_Shared_Image* image) {
    raster_plotter_draw_dci_image(
        device, rendition,
        HT_DCI_Point{truncated_coordinate(x), truncated_coordinate(y), truncated_coordinate(z)},
        image);
}

void raster_plotter_draw_dci_image(HT_Plotter_Device_Data* device_data, HT_Rendition_Ref rendition,
                                   const HT_DCI_Point& point, const HT_Shared_Image* image) {
    DrawingDevice device(device_data);
    device.activate();
    if (image == nullptr) {
        return;
    }
    if (image->get_format() == HT_Shared_Image::image_source_format) {
        const HT_DCI_Point lower_left{
            point.x, saturated_coordinate(std::int64_t{point.y} - image->get_row_count() + 1),
            point.z};
        raster_plotter_draw_dci_ism_image(device_data, rendition, lower_left,
                                          image->get_image_source());
        return;
    }
    HD_Standard_Draw_DCI_Image(device_data, rendition, point, image);
}

void raster_plotter_draw_index8_image(HT_Plotter_Device_Data* device_data, HT_Rendition_Ref,
                                      const HT_DCI_Point& first, const HT_DCI_Point& second,
                                      int row_bytes, const std::uint8_t* rows) {
    DrawingDevice device(device_data);
    Atil::ImageContext* page = rectangle_page(device, 8);
    if (page == nullptr || rows == nullptr || row_bytes < 0 || !in_window(device, first)) {
        return;
    }
    const PageRectangle area = page_rectangle(device, first, second);
    if (area.first_column < 0 || area.first_column > device.width() || area.first_row < 0 ||
        area.first_row > device.height()) {
        return;
    }
    put_rows(*page, device, area, pixels_per_row(area, row_bytes, 1, 1), row_bytes, rows);
}

void raster_plotter_draw_rgb32_image(HT_Plotter_Device_Data* device_data, HT_Rendition_Ref,
                                     const HT_DCI_Point& first, const HT_DCI_Point& second,
                                     int row_bytes, const std::uint8_t* rows) {
    DrawingDevice device(device_data);
    Atil::ImageContext* page = rectangle_page(device, 32);
    if (page == nullptr || rows == nullptr || !in_window(device, first)) {
        return;
    }
    const PageRectangle area = page_rectangle(device, first, second);
    const std::int64_t pixels = pixels_per_row(area, row_bytes, 1, 4);
    const std::int64_t stride = row_bytes > 0 ? row_bytes : pixels * 4;
    // The columns that lie in the page image.
    const std::int64_t first_column = std::max<std::int64_t>(area.first_column, 0);
    const std::int64_t end_column =
        std::min<std::int64_t>(area.first_column + pixels, std::int64_t{device.width()} + 1);
    if (first_column >= end_column) {
        return;
    }
    std::vector<std::uint32_t> row;
    try {
        row.resize(static_cast<std::size_t>(end_column - first_column));
    } catch (const std::bad_alloc&) {
        throw_severe(method_label::draw_rgb32_image, device_text::object_not_made,
                     kRasterDrawRevision);
    }
    for (std::int64_t page_row = first_visible_row(area);
         page_row <= last_visible_row(device, area); ++page_row) {
        const std::uint8_t* source =
            rows + (page_row - area.first_row) * stride + (first_column - area.first_column) * 4;
        rgb32_page_row(source, row.data(), row.size());
        page->putRow(page_row, first_column, static_cast<std::int64_t>(row.size()), row.data());
    }
}

void raster_plotter_draw_bitonal_image(HT_Plotter_Device_Data* device_data,
                                       HT_Rendition_Ref rendition, const HT_DCI_Point& first,
                                       const HT_DCI_Point& second, int row_bytes,
                                       const std::uint8_t* rows, int bitonal_format) {
    DrawingDevice device(device_data);
    Atil::ImageContext* page = rectangle_page(device, 1);
    if (page == nullptr) {
        return;
    }
    if (bitonal_format != device.bitonal_format()) {
        HD_Standard_Draw_DCI_Bitonal_Image(device_data, rendition, first, second, row_bytes, rows,
                                           bitonal_format);
        return;
    }
    if (rows == nullptr || row_bytes < 0 || !in_window(device, first)) {
        return;
    }
    const PageRectangle area = page_rectangle(device, first, second);
    put_rows(*page, device, area, pixels_per_row(area, row_bytes, 8, 1), row_bytes, rows);
}

void raster_plotter_clear_drawing_buffer(HT_Plotter_Device_Data* device_data) {
    DrawingDevice device(device_data);
    device.activate();
    Atil::Image* page = device.page_image();
    if (page == nullptr) {
        return;
    }
    if (device.color_system() < 0 || device.color_system() > 2) {
        throw_severe(method_label::clear_drawing_buffer, device_text::unknown_color_system,
                     kRasterDrawRevision);
    }
    page->clear();
}
