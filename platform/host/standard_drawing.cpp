/*
 * Each standard drawing routine records its call in one log shared by every device, then draws
 * only through the device's own action table. A routine first builds a Call with call_of, copies
 * the arguments it takes, and appends the Call before any drawing, so a call that draws nothing is
 * still logged. The fill and polytriangle routines go through paint, which turns covered pixels
 * into dot actions. The image routines hand whole rectangles to the device's image actions. The
 * log and the re-entry flag are globals, not per device.
 */
#include "platform/host/standard_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/polygon_coverage.h"

namespace standard_drawing {
namespace {

// A function-local static, built on first use, so its life does not depend on the order in which
// files run their static initialisers; calls() and clear() reach it only through here.
std::vector<Call>& log() {
    static std::vector<Call> recorded;
    return recorded;
}

// Fills the fields every routine records; the other fields keep the defaults of Call.
Call call_of(Routine routine, HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition) {
    Call call;
    call.routine = routine;
    call.device = device;
    call.rendition = rendition.get();
    return call;
}

// Paints the polygon's pixels as dots of the rendition's colour.
void paint(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, int count,
           const HT_DCI_Point* points) {
    const HT_Renderer_Options& options = device->current_renderer_options();
    const HT_Pixel_Bounds window{0, options.get_window_width(), 0, options.get_window_height()};
    // The window's limits are inclusive, from 0 to the width and height. A width or height of 0 or
    // less paints nothing, and so do fewer than three points.
    if (count < 3 || window.x_max <= 0 || window.y_max <= 0) {
        return;
    }
    std::vector<HT_Coverage_Point> polygon;
    polygon.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        polygon.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
    }
    // Every dot of one polygon takes the first point's z, whatever the other points hold.
    const std::int32_t z = points[0].z;
    // One dot action per covered pixel, with no extra argument, coming row by row from the lowest
    // y.
    for_each_covered_pixel(polygon, window, [&](std::int32_t x, std::int32_t y) {
        device->actions().call<ht_action::draw_dci_dot>(rendition, HT_DCI_Point{x, y, z}, nullptr);
    });
}

// Rows of 1-bit pixels turned into their inverse.
std::vector<std::uint8_t> inverted(const std::uint8_t* rows, std::size_t bytes) {
    // Works on a copy, so the caller's rows stay unchanged; a byte 0xF0 becomes 0x0F.
    std::vector<std::uint8_t> result(rows, rows + bytes);
    for (std::uint8_t& byte : result) {
        byte = static_cast<std::uint8_t>(~byte);
    }
    return result;
}

// Raised only around the device's bitonal action in HD_Standard_Draw_DCI_Bitonal_Image, so a
// device whose action calls that routine back gets only a recorded call instead of endless
// recursion.
bool g_bitonal_routine_running = false;

// Clamps instead of wrapping: point.x at INT32_MAX plus a width of 2, less 1, gives INT32_MAX.
std::int32_t saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

const std::vector<Call>& calls() {
    return log();
}

// Empties the log, so a test sees only the calls made after this.
void clear() {
    log().clear();
}

} // namespace standard_drawing

using standard_drawing::Routine;

void HD_Fill_2DI_Polygon(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition, int count,
                         const HT_DCI_Point* points, int host_value, int width, bool wide,
                         bool host_flag) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::fill_2di_polygon, device, rendition);
    // Points are copied only for a positive count; a zero or negative count logs an empty polygon,
    // and paint draws nothing for it.
    if (count > 0) {
        call.points.assign(points, points + count);
    }
    call.host_value = host_value;
    call.width = width;
    call.wide = wide;
    call.host_flag = host_flag;
    standard_drawing::log().push_back(std::move(call));
    standard_drawing::paint(device, rendition, count, points);
}

void HD_Standard_Draw_DCI_Polytriangle(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                       int count, const HT_DCI_Point* points) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::polytriangle, device, rendition);
    if (count > 0) {
        call.points.assign(points, points + count);
    }
    standard_drawing::log().push_back(std::move(call));
    // The points form a strip: triangle i is points i, i+1 and i+2, so 5 points paint 3 triangles,
    // each with the z of its own first point.
    for (int i = 0; i + 2 < count; ++i) {
        standard_drawing::paint(device, rendition, 3, &points[i]);
    }
}

void HD_Standard_Draw_DCI_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                const HT_DCI_Point& point, const HT_Shared_Image* image) {
    standard_drawing::Call call = standard_drawing::call_of(Routine::image, device, rendition);
    // Logged before the checks below, so an image that draws nothing is still recorded.
    call.points = {point};
    call.image = image;
    standard_drawing::log().push_back(std::move(call));
    if (image == nullptr || image->get_pixels() == nullptr || image->get_width() <= 0 ||
        image->get_row_count() <= 0) {
        return;
    }
    // The opposite corner lies down the rows because device y grows upward: a 4×3 image at (10,
    // 20) spans to (13, 18).
    const HT_DCI_Point far_corner{
        standard_drawing::saturated(std::int64_t{point.x} + image->get_width() - 1),
        standard_drawing::saturated(std::int64_t{point.y} - image->get_row_count() + 1), point.z};
    const HT_Action_Table& actions = device->actions();
    // Only these three pixel forms draw; any other format reaches default and draws nothing.
    switch (image->get_format()) {
    case HT_Shared_Image::index8_pixels:
        actions.call<ht_action::draw_index8_image>(rendition, point, far_corner,
                                                   image->get_row_bytes(), image->get_pixels());
        break;
    case HT_Shared_Image::rgb32_pixels:
        actions.call<ht_action::draw_rgb32_image>(rendition, point, far_corner,
                                                  image->get_row_bytes(), image->get_pixels());
        break;
    case HT_Shared_Image::bitonal_pixels:
        actions.call<ht_action::draw_bitonal_image>(rendition, point, far_corner,
                                                    image->get_row_bytes(), image->get_pixels(),
                                                    image->get_bitonal_format());
        break;
    default:
        break;
    }
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Plotter_Device_Data* device, HT_Rendition_Ref rendition,
                                        const HT_DCI_Point& first, const HT_DCI_Point& second,
                                        int row_bytes, const std::uint8_t* rows,
                                        int bitonal_format) {
    standard_drawing::Call call =
        standard_drawing::call_of(Routine::bitonal_image, device, rendition);
    call.points = {first, second};
    call.row_bytes = row_bytes;
    call.rows = rows;
    call.bitonal_format = bitonal_format;
    standard_drawing::log().push_back(std::move(call));
    // Nothing is drawn during a re-entrant call, for null rows, or when the device has no bitonal
    // action.
    if (standard_drawing::g_bitonal_routine_running || rows == nullptr ||
        device->actions().function<ht_action::draw_bitonal_image>() == nullptr) {
        return;
    }
    const int device_format = device->current_renderer_options().bitonal_format();
    std::vector<std::uint8_t> converted;
    // Only bit 1 decides: formats 0 and 2 differ in it, so the rows are inverted, while 0 and 1 do
    // not. The row count comes from the corners' y distance: y 20 and 18 give 3 rows, so a
    // row_bytes of 4 inverts 12 bytes.
    if (((bitonal_format ^ device_format) & 2) != 0 && row_bytes > 0) {
        const auto row_count =
            static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(first.y) - second.y) + 1);
        converted =
            standard_drawing::inverted(rows, row_count * static_cast<std::size_t>(row_bytes));
        // rows now points into converted, which lives until this routine returns, after the action
        // has finished.
        rows = converted.data();
    }
    standard_drawing::g_bitonal_routine_running = true;
    // The device's own format is passed, because the rows are now in that format.
    device->actions().call<ht_action::draw_bitonal_image>(rendition, first, second, row_bytes, rows,
                                                          device_format);
    standard_drawing::g_bitonal_routine_running = false;
}
