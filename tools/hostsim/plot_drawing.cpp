/*
 * Sends drawing primitives to a device only through the action table it registered, as the host
 * does. Each action call gets the one rendition made at construction, checked by drawn_with, so a
 * colour set through it applies to everything drawn after. Lines are rasterised here into dots,
 * and polygons are cut into triangles. Both are limited to the window size copied from the
 * device's renderer options at construction. The object keeps a reference to the device's action
 * table, which must outlive it.
 */
#include "tools/hostsim/plot_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/host/polygon_coverage.h"
#include "tools/hostsim/polygon_triangles.h"

namespace hostsim {
namespace {

// Wide enough for a product of two 64-bit differences in the line stepping, which can exceed 64
// bits.
__extension__ using Wide = __int128;

// round(numerator / denominator) with halves rounded up; denominator > 0.
std::int64_t rounded_quotient(Wide numerator, Wide denominator) {
    // Computes floor((2n + d) / 2d), that is floor(n/d + 1/2). Division truncates toward zero, so
    // an inexact negative quotient is one too high and is lowered. For n = -3, d = 4 (-0.75):
    // doubled = -2, twice = 8, the truncated quotient is 0, and the nonzero remainder lowers it to
    // -1.
    Wide doubled = 2 * numerator + denominator;
    Wide twice = 2 * denominator;
    Wide quotient = doubled / twice;
    if (doubled % twice != 0 && doubled < 0) {
        --quotient;
    }
    return static_cast<std::int64_t>(quotient);
}

} // namespace

// The window size is read once here, so later changes to the renderer options are not seen. The
// rendition may be null; that is checked only when something draws.
PlotDrawing::PlotDrawing(const HT_Plotter_Device_Data& device)
    : m_actions(device.actions()),
      m_window_width(device.current_renderer_options().get_window_width()),
      m_window_height(device.current_renderer_options().get_window_height()),
      m_rendition(host_new<HT_Rendition>()) {}

HT_Rendition& PlotDrawing::rendition() const {
    return *drawn_with();
}

// Every action call that takes a rendition gets it through here, so none runs without one.
const HT_Smart_Pointer<HT_Rendition>& PlotDrawing::drawn_with() const {
    // The host's allocator gives no rendition when memory runs out; the host
    // then draws nothing.
    if (!m_rendition) {
        throw std::bad_alloc();
    }
    return m_rendition;
}

void PlotDrawing::set_color(std::uint32_t color, std::uint8_t index) const {
    rendition().set_color(color, index);
}

bool PlotDrawing::dot(const HT_DCI_Point& point, const std::uint32_t* color) const {
    return m_actions.call<ht_action::draw_dci_dot>(drawn_with(), point, color);
}

bool PlotDrawing::line(const HT_DCI_Point& from, const HT_DCI_Point& to, int width) const {
    // Checked up front so that a missing dot action gives false before any dot is tried, for
    // either width.
    if (m_actions.entry(ht_action::draw_dci_dot).function == nullptr) {
        return false;
    }
    if (width > 1) {
        // The rectangle around the segment between the pixels' centres.
        const double x0 = from.x + 0.5;
        const double y0 = from.y + 0.5;
        const double x1 = to.x + 0.5;
        const double y1 = to.y + 0.5;
        const double length = std::hypot(x1 - x0, y1 - y0);
        const double half = width / 2.0;
        std::array<HT_Coverage_Point, 4> rectangle = {{
            {x0 - half, y0 - half},
            {x0 + half, y0 - half},
            {x0 + half, y0 + half},
            {x0 - half, y0 + half},
        }};
        // For a single point the axis-aligned square stays: width 3 at pixel (2, 2) has centre
        // (2.5, 2.5) and spans 1..4, covering the 3 x 3 pixels 1..3.
        if (length > 0) {
            // Half a pixel beyond each end along the segment, half the width
            // across it on either side.
            const double along_x = (x1 - x0) / length * 0.5;
            const double along_y = (y1 - y0) / length * 0.5;
            const double across_x = -(y1 - y0) / length * half;
            const double across_y = (x1 - x0) / length * half;
            // Corners in order around the rectangle. From (0, 0) to (4, 0) with width 2, the
            // centres are 0.5 and 4.5, along is (0.5, 0) and across is (0, 1), giving (0, 1), (0,
            // -1), (5, -1), (5, 1).
            rectangle = {{
                {x0 - along_x + across_x, y0 - along_y + across_y},
                {x0 - along_x - across_x, y0 - along_y - across_y},
                {x1 + along_x - across_x, y1 + along_y - across_y},
                {x1 + along_x + across_x, y1 + along_y + across_y},
            }};
        }
        // Each covered pixel becomes a dot at the start point's z; the dots' own results are
        // ignored.
        for_each_covered_pixel(rectangle, {0, m_window_width, 0, m_window_height},
                               [&](std::int32_t x, std::int32_t y) {
                                   dot({x, y, from.z});
                               });
        return true;
    }
    // Steps along the longer axis, within the window.
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    // Ties go to x: from (0, 0) to (3, 3) steps along x.
    const bool along_x = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major_from = along_x ? from.x : from.y;
    const std::int64_t major_to = along_x ? to.x : to.y;
    const std::int64_t minor_from = along_x ? from.y : from.x;
    const std::int64_t major_delta = along_x ? dx : dy;
    const std::int64_t minor_delta = along_x ? dy : dx;
    const std::int64_t major_limit = along_x ? m_window_width : m_window_height;
    const std::int64_t minor_limit = along_x ? m_window_height : m_window_width;
    // The major range is clamped to 0 through the window limit, the limit itself included.
    const std::int64_t first = std::max<std::int64_t>(std::min(major_from, major_to), 0);
    const std::int64_t last = std::min<std::int64_t>(std::max(major_from, major_to), major_limit);
    for (std::int64_t major = first; major <= last; ++major) {
        // minor = minor_from + round((major - major_from) * minor_delta / major_delta), with the
        // sign moved to the numerator because rounded_quotient needs a positive denominator. From
        // (0, 0) to (4, 1), major 2 gives 2 * 1 / 4 = 0.5, rounded up to 1.
        const std::int64_t minor =
            major_delta == 0
                ? minor_from
                : minor_from + rounded_quotient(Wide{major - major_from} * minor_delta *
                                                    (major_delta < 0 ? -1 : 1),
                                                std::llabs(major_delta));
        // A pixel outside the window on the minor axis is skipped, but stepping goes on.
        if (minor < 0 || minor > minor_limit) {
            continue;
        }
        const auto a = static_cast<std::int32_t>(major);
        const auto b = static_cast<std::int32_t>(minor);
        dot(along_x ? HT_DCI_Point{a, b, from.z} : HT_DCI_Point{b, a, from.z});
    }
    return true;
}

bool PlotDrawing::polygon(std::span<const HT_DCI_Point> vertices) const {
    if (m_actions.entry(ht_action::draw_dci_polytriangle).function == nullptr) {
        return false;
    }
    // One call per triangle, each with three points, and their results are ignored. A polygon
    // giving no triangles still returns true.
    for (const Triangle& triangle : triangles_of(vertices)) {
        m_actions.call<ht_action::draw_dci_polytriangle>(drawn_with(), 3, triangle.data());
    }
    return true;
}

bool PlotDrawing::index8_image(const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                               const std::uint8_t* rows) const {
    return m_actions.call<ht_action::draw_index8_image>(drawn_with(), first, second, row_bytes,
                                                        rows);
}

bool PlotDrawing::rgb32_image(const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                              const std::uint8_t* rows) const {
    return m_actions.call<ht_action::draw_rgb32_image>(drawn_with(), first, second, row_bytes,
                                                       rows);
}

bool PlotDrawing::bitonal_image(const HT_DCI_Point& first, const HT_DCI_Point& second,
                                int row_bytes, const std::uint8_t* rows, int bitonal_format) const {
    return m_actions.call<ht_action::draw_bitonal_image>(drawn_with(), first, second, row_bytes,
                                                         rows, bitonal_format);
}

bool PlotDrawing::image(const HT_DCI_Point& top_left, const HT_Shared_Image& image) const {
    return m_actions.call<ht_action::draw_dci_image>(drawn_with(), top_left, &image);
}

bool PlotDrawing::image(float x, float y, float z, const HT_Shared_Image& image) const {
    return m_actions.call<ht_action::draw_dc_image>(drawn_with(), x, y, z, &image);
}

bool PlotDrawing::source_image(const HT_DCI_Point& top_left, HT_Image_Source& source) const {
    const Ism_Source& record = source.record();
    // The row count is top - bottom + 1, taken in 64 bits and capped at INT32_MAX; top 99 and
    // bottom 0 give 100 rows.
    const auto rows = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{record.top} - record.bottom + 1, INT32_MAX));
    const HT_Shared_Image image(rows, HT_Shared_Image::image_source_format, &source.record());
    return this->image(top_left, image);
}

bool PlotDrawing::clear() const {
    // Takes no rendition, so clearing cannot throw std::bad_alloc.
    return m_actions.call<ht_action::clear_drawing_buffer>();
}

} // namespace hostsim
