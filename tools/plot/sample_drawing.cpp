/*
 * Builds the sample page from device-coordinate boxes, with y upward, that are cut into parts by
 * fractions. Every stroke, fill and picture goes through a Sketch, which scales line widths by a
 * unit taken from the resolution and converts colours for the renderer's colour system.
 * draw_sample_drawing works out the printed area and frames it. It then places the title and a
 * rule, splits the rest into four boxes and fills each one: a line fan, filled shapes, a generated
 * gradient sent with picture_rectangle and a generated landscape sent with source_picture. Finally
 * it labels each box just above its top edge.
 */
#include "tools/plot/sample_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/plot/device_pictures.h"
#include "tools/plot/stroke_font.h"

namespace plot {

namespace {

// The window's last columns are never printed.
constexpr int unprinted_columns = 9;

constexpr std::uint32_t black = 0xFF000000u;
// draw_line_fan cycles through all eight entries with i % size; draw_shapes uses entries 1 to 5.
constexpr std::uint32_t palette[] = {
    0xFF000000u, 0xFFD62728u, 0xFF1F77B4u, 0xFF2CA02Cu,
    0xFFFF7F0Eu, 0xFF9467BDu, 0xFF17BECFu, 0xFFE377C2u,
};

// A box in device coordinates, y upward, limits inclusive.
struct Box {
    int left;
    int bottom;
    int right;
    int top;

    // Limits are inclusive, so a box spans width() + 1 columns; the pictures are made one pixel
    // larger than width() and height() for that reason.
    int width() const { return right - left; }
    int height() const { return top - bottom; }
    // Example: left 100 and right 300 give x(0.25) = 100 + lround(50) = 150; fractions 0 and 1
    // give the limits exactly.
    int x(double fraction) const {
        return left + static_cast<int>(std::lround(fraction * width()));
    }
    int y(double fraction) const {
        return bottom + static_cast<int>(std::lround(fraction * height()));
    }
    // The part between the fractions of the width and of the height.
    Box part(double x0, double y0, double x1, double y1) const {
        // The fractions come in left, bottom, right, top order, the same order as the Box fields.
        return {x(x0), y(y0), x(x1), y(y1)};
    }
};

// Keeps references to the device and the drawing, so it must not outlive either of them.
class Sketch {
  public:
    // The colour system is read once, here. The unit is resolution / 300 but at least 1: 600 gives
    // 2, and 150 gives 1.
    Sketch(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
           int resolution)
        : m_device(device), m_drawing(drawing),
          m_color_system(device.current_renderer_options().get_color_system()),
          m_unit(std::max(1, resolution / 300)) {}

    int unit() const { return m_unit; }

    void colour(std::uint32_t colour) const {
        m_drawing.set_color(device_colour(m_color_system, colour), 0);
    }
    void line(int x0, int y0, int x1, int y1, int width) const {
        // Widths are given in units, so width 4 at a unit of 4 draws 16 device dots.
        m_drawing.line({x0, y0, 0}, {x1, y1, 0}, width * m_unit);
    }
    void polygon(const std::vector<HT_DCI_Point>& points) const { m_drawing.polygon(points); }
    void frame(const Box& box, int width) const {
        line(box.left, box.bottom, box.right, box.bottom, width);
        line(box.right, box.bottom, box.right, box.top, width);
        line(box.right, box.top, box.left, box.top, width);
        line(box.left, box.top, box.left, box.bottom, width);
    }
    // Text fitted into the box's width, at most `height` high, its bottom
    // left at the box's bottom left.
    void text(std::string_view words, const Box& box, int height) const {
        const int width = text_width(words, height);
        // Measured at the asked height, then shrunk in proportion. Example: height 40 measures 400
        // wide in a 300-wide box, giving 40 * 300 / 400 = 30. Integer division rounds down, so the
        // result never overflows the box. The width > 0 test keeps the division defined.
        if (width > box.width() && width > 0) {
            height = height * box.width() / width;
        }
        // Text that would end up under 5 dots high is dropped; the stroke width is a twelfth of
        // the height, but at least 1.
        if (height >= 5) {
            draw_text(m_drawing, words, box.left, box.bottom, height, std::max(1, height / 12));
        }
    }
    void picture(const Box& box, const Picture& picture) const {
        // Pictures are anchored at the box's top left corner, while text is anchored at its bottom
        // left.
        picture_rectangle(m_device, m_drawing, {box.left, box.top, 0}, picture);
    }
    void source(const Box& box, const Picture& picture) const {
        source_picture(m_device, m_drawing, {box.left, box.top, 0}, picture);
    }

  private:
    const HT_Plotter_Device_Data& m_device;
    const hostsim::PlotDrawing& m_drawing;
    int m_color_system;
    int m_unit;
};

void draw_line_fan(const Sketch& sketch, const Box& box) {
    const int x0 = box.left;
    const int y0 = box.bottom;
    // Eight lines leave the bottom left corner at angles from 0 to 90 degrees, in steps of 90/7.
    // Capping the radius at 0.7 of the width and at the height keeps every line inside the box,
    // and leaves the right quarter free for the parallel lines, which start at 0.75.
    const double radius = std::min(box.width() * 0.7, static_cast<double>(box.height()));
    constexpr int widths[] = {1, 2, 4, 8};
    constexpr int lines = 8;
    for (int i = 0; i < lines; ++i) {
        const double angle = std::numbers::pi / 2 * i / (lines - 1);
        sketch.colour(palette[i % std::size(palette)]);
        sketch.line(x0, y0, x0 + static_cast<int>(radius * std::cos(angle)),
                    y0 + static_cast<int>(radius * std::sin(angle)), widths[i % 4]);
    }
    // Thin parallel lines beside the fan, of growing width.
    for (int i = 0; i < 4; ++i) {
        // The rows fall at 0.15, 0.35, 0.55 and 0.75 of the height, with widths 1, 2, 4 and 8.
        const int y = box.y(0.15 + 0.2 * i);
        sketch.colour(black);
        sketch.line(box.x(0.75), y, box.right, y, widths[i]);
    }
}

std::vector<HT_DCI_Point> regular_polygon(double cx, double cy, double outer, double inner,
                                          int corners) {
    std::vector<HT_DCI_Point> points;
    // When inner is positive there are twice as many points, with even points on the outer radius
    // and odd points on the inner one, which makes a star. When inner is 0, a plain polygon of
    // `corners` points results. The first point sits straight above the centre, and the points go
    // counter-clockwise; with 5 corners, the 10 points are 36 degrees apart.
    const int count = inner > 0 ? 2 * corners : corners;
    for (int i = 0; i < count; ++i) {
        const double radius = inner > 0 && i % 2 == 1 ? inner : outer;
        const double angle = std::numbers::pi / 2 + 2 * std::numbers::pi * i / count;
        points.push_back({static_cast<std::int32_t>(std::lround(cx + radius * std::cos(angle))),
                          static_cast<std::int32_t>(std::lround(cy + radius * std::sin(angle))),
                          0});
    }
    return points;
}

void draw_shapes(const Sketch& sketch, const Box& box) {
    // Half the smaller side, so the star and the 48-corner circle scale with the box. The last two
    // rectangles overlap, and the later one is drawn over the earlier.
    const double size = std::min(box.width() / 2.0, box.height() / 2.0);
    sketch.colour(palette[1]);
    sketch.polygon(
        {{box.left, box.y(0.55), 0}, {box.x(0.45), box.y(0.55), 0}, {box.x(0.22), box.top, 0}});
    sketch.colour(palette[3]);
    sketch.polygon(regular_polygon(box.x(0.75), box.y(0.77), size * 0.45, size * 0.18, 5));
    sketch.colour(palette[2]);
    sketch.polygon(regular_polygon(box.x(0.22), box.y(0.22), size * 0.42, 0, 48));
    sketch.colour(palette[4]);
    sketch.polygon({{box.x(0.55), box.bottom, 0},
                    {box.x(0.9), box.bottom, 0},
                    {box.x(0.9), box.y(0.3), 0},
                    {box.x(0.55), box.y(0.3), 0}});
    sketch.colour(palette[5]);
    sketch.polygon({{box.x(0.7), box.y(0.15), 0},
                    {box.right, box.y(0.15), 0},
                    {box.right, box.y(0.45), 0},
                    {box.x(0.7), box.y(0.45), 0}});
}

// Hue across, from white at the top through the full colour to black at the
// bottom; below it a grey ramp from black to white.
Picture gradient_of(int width, int height) {
    // Pixels are stored row by row. Row 0 has down = 0, which makes every channel 1, that is
    // white. The rows from three quarters of the height onward hold the grey ramp.
    Picture picture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    const int ramp_top = height * 3 / 4;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double across = width > 1 ? static_cast<double>(column) / (width - 1) : 0;
            std::array<double, 3> rgb;
            if (row >= ramp_top) {
                rgb = {across, across, across};
            } else {
                const double hue = across * 6;
                for (int channel = 0; channel < 3; ++channel) {
                    // Example: at across 0 the hue is 0. Red gives |0 - 3| - 1 = 2, clamped to 1.
                    // Green gives |4 - 3| - 1 = 0. Blue gives |fmod(8, 6) - 3| - 1 = 0. So the
                    // left edge is pure red.
                    const double distance = std::fabs(std::fmod(hue + 4 * channel, 6.0) - 3);
                    rgb[channel] = std::clamp(distance - 1, 0.0, 1.0);
                }
                const double down = ramp_top > 1 ? static_cast<double>(row) / (ramp_top - 1) : 0;
                for (double& value : rgb) {
                    // Above the middle the value is blended toward 1 (white), and below it toward
                    // 0 (black); at down 0.5 the full colour is left unchanged.
                    value = down < 0.5 ? 1 - (1 - value) * down * 2 : value * (1 - down) * 2;
                }
            }
            std::uint32_t pixel = 0;
            for (const double value : rgb) {
                // The first channel is shifted highest, giving 0xRRGGBB; the values stay within
                // 0..1, so each byte is at most 255.
                pixel = pixel << 8 | static_cast<std::uint32_t>(std::lround(value * 255));
            }
            picture.pixels[std::size_t(row) * width + column] = 0xFF000000u | pixel;
        }
    }
    return picture;
}

// A landscape: sky, sun, hills and a lake.
Picture landscape_of(int width, int height) {
    Picture picture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    const auto pack = [](double r, double g, double b) {
        const auto byte = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
    };
    for (int row = 0; row < height; ++row) {
        // Sampled at pixel centres, with y growing with the row. The bands are tested in order:
        // lake below 0.85, then hill, then sun, then sky. Hills therefore cover the sun, and pack
        // clamps the channels that ripple or glow push out of 0..255.
        const double y = (row + 0.5) / height;
        for (int column = 0; column < width; ++column) {
            const double x = (column + 0.5) / width;
            const double hill = 0.55 + 0.08 * std::sin(9 * x) + 0.04 * std::sin(23 * x + 1);
            // The x offset is scaled by width / height, so the sun comes out round in pixels and
            // not in fractions.
            const double sun = std::hypot((x - 0.72) * width / height, y - 0.25);
            std::uint32_t pixel;
            if (y > 0.85) {
                const double ripple = 12 * std::sin(140 * y + 6 * x);
                pixel = pack(40 + ripple, 90 + ripple, 160 + ripple);
            } else if (y > hill) {
                // Shade runs from 0 at the hill line toward 1 at the lake's edge, darkening the
                // slope as it falls.
                const double shade = (y - hill) / (0.85 - hill + 1e-9);
                pixel = pack(60 - 30 * shade, 140 - 60 * shade, 50 - 20 * shade);
            } else if (sun < 0.1) {
                pixel = pack(255, 215 - 300 * sun, 80);
            } else {
                const double glow = std::max(0.0, 0.35 - sun) * 200;
                pixel = pack(110 + 120 * y + glow, 160 + 80 * y + glow * 0.6, 235);
            }
            picture.pixels[std::size_t(row) * width + column] = pixel;
        }
    }
    return picture;
}

} // namespace

void draw_sample_drawing(const HT_Plotter_Device_Data& device, const hostsim::PlotDrawing& drawing,
                         std::string_view title, int resolution) {
    const HT_Renderer_Options& options = device.current_renderer_options();
    // Example: a window width of 999 gives 1000 - 9 = 991 printed columns, so the page's right
    // edge is 990 - margin.
    const int printed_width = options.get_window_width() + 1 - unprinted_columns;
    const int top = options.get_window_height();
    // A window too small for the layout gets no drawing at all.
    if (printed_width < 16 || top < 16) {
        return;
    }
    const Sketch sketch(device, drawing, resolution);
    // Example: a 5000 by 3000 window at 600 dpi gives max(4, 3000 / 50) = 60.
    const int margin = std::max(2 * sketch.unit(), std::min(printed_width, top) / 50);
    const Box page = {margin, margin, printed_width - 1 - margin, top - margin};
    sketch.colour(black);
    sketch.frame(page, 2);

    const Box inside = page.part(0.03, 0.03, 0.97, 0.97);
    const int title_height = inside.height() / 14;
    const int label_height = inside.height() / 32;
    // The title fills the top 8% of the inside. The rule below it runs across the whole page
    // width, from frame to frame.
    sketch.text(title, inside.part(0, 0.92, 1, 1), title_height);
    sketch.line(page.left, inside.y(0.9), page.right, inside.y(0.9), 1);

    // Two rows, at 0.5 to 0.84 and at 0 to 0.4, and two columns split by a gap from 0.47 to 0.53.
    // The strips left above each row hold the labels.
    const Box lines = inside.part(0, 0.5, 0.47, 0.84);
    const Box shapes = inside.part(0.53, 0.5, 1, 0.84);
    const Box gradient = inside.part(0, 0, 0.47, 0.4);
    const Box landscape = inside.part(0.53, 0, 1, 0.4);
    draw_line_fan(sketch, lines);
    draw_shapes(sketch, shapes);
    sketch.picture(gradient, gradient_of(gradient.width() + 1, gradient.height() + 1));
    sketch.source(landscape, landscape_of(landscape.width() + 1, landscape.height() + 1));

    sketch.colour(black);
    const struct {
        // The boxes are held by reference; the local Box objects they name outlive the loop.
        const char* words;
        const Box& box;
    } labels[] = {
        {"LINES", lines}, {"SHAPES", shapes}, {"GRADIENT", gradient}, {"PICTURE", landscape}};
    for (const auto& label : labels) {
        const int gap = label_height / 2;
        // The label's box has zero height, so only the box width limits the size. Its baseline
        // sits half a label height above the box's top edge.
        sketch.text(label.words,
                    {label.box.left, label.box.top + gap, label.box.right, label.box.top + gap},
                    label_height);
    }
}

} // namespace plot
