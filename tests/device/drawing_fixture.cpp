/*
 * Builds the DrawingPage used by the drawing tests: a simulated plot with one medium, a printable
 * area and one resolution entry is run through the configuration step, then the page image is made
 * from the run's job status and the window's last column and row are stored in W and H. The
 * readers go through the page image's ImageContext by column and row, scanning rows 0..H and
 * columns 0..W inclusive. dot() sends one point through the device's dot action with the page's
 * own rendition.
 */
#include "tests/device/drawing_fixture.h"

#include <cstring>
#include <stdexcept>

namespace {

hostsim::PlotBuilder plot_of(int color_system, float dpi, std::optional<std::int32_t> back_color,
                             const HT_Printable_Area& area) {
    hostsim::PlotBuilder plot;
    // An A4 medium with the given printable area and a single entry holding the colour system and
    // the same resolution on both axes.
    plot.media_size(u"ISO_A4", u"ISO_A4 (210 x 297 mm)", 210, 297)
        .printable_area(area)
        .res_color_mem_entry(color_system, 256, {{dpi, dpi}});
    if (back_color) {
        plot.custom_item(u"RASTER_RGB_Back_Color", *back_color);
    }
    return plot;
}

} // namespace

DrawingPage::DrawingPage(int color_system, float dpi, std::optional<std::int32_t> back_color,
                         const HT_Printable_Area& area)
    : m_run(plot_of(color_system, dpi, back_color, area)), m_rendition(host_new<HT_Rendition>()) {
    // The configuration step must run first, because create_page_image takes the job status the
    // run produced.
    m_run.drive({}, hostsim::Step::configuration);
    access().create_page_image(m_run.job_status());
    // Throwing here means a constructed DrawingPage always starts with a page image.
    if (!has_page()) {
        throw std::runtime_error("no page image");
    }
    const RasterDriverTestAccess::Window window = access().window();
    W = window.window_width;
    H = window.window_height;
}

// Clears the driver's job-status pointer before m_rendition and then m_run are destroyed.
DrawingPage::~DrawingPage() {
    access().job_status() = nullptr;
}

std::uint32_t DrawingPage::pixel(std::int32_t column, std::int32_t row) const {
    const Atil::ImageContext& page = *access().page_image().m_image_context;
    // A 1-bit or 8-bit page returns the bit or the index; any other depth is read as 32 bits.
    switch (page.bitsPerPixel()) {
    case 1:
        return page.get1(column, row);
    case 8:
        return page.get8(column, row);
    default:
        return page.get32(column, row);
    }
}

std::array<std::uint8_t, 4> DrawingPage::bytes(std::int32_t column, std::int32_t row) const {
    // This is always a 32-bit read; memcpy keeps the bytes in the host's memory order.
    const std::uint32_t value = access().page_image().m_image_context->get32(column, row);
    std::array<std::uint8_t, 4> result{};
    std::memcpy(result.data(), &value, result.size());
    return result;
}

PixelSet DrawingPage::where(const std::function<bool(std::uint32_t)>& test) const {
    PixelSet found;
    // The bounds are inclusive, because W and H are the last column and row, not counts.
    for (std::int32_t row = 0; row <= H; ++row) {
        for (std::int32_t column = 0; column <= W; ++column) {
            if (test(pixel(column, row))) {
                found.insert({column, row});
            }
        }
    }
    return found;
}

PixelSet DrawingPage::marked() const {
    return where([](std::uint32_t value) { return value != 0; });
}

PixelValues DrawingPage::contents() const {
    PixelValues found;
    // Here pixel is the loop's (column, row) pair, so the value is read through this->pixel.
    for (const Pixel& pixel : marked()) {
        found[pixel] = this->pixel(pixel.first, pixel.second);
    }
    return found;
}

PixelSet DrawingPage::of_value(std::uint32_t wanted) const {
    return where([wanted](std::uint32_t value) { return value == wanted; });
}

void DrawingPage::fill(std::uint32_t value) const {
    Atil::ImageContext& page = *access().page_image().m_image_context;
    for (std::int32_t row = 0; row <= H; ++row) {
        for (std::int32_t column = 0; column <= W; ++column) {
            // All three setters run for every pixel, unlike pixel(), which picks one by
            // bitsPerPixel.
            page.put1(column, row, static_cast<std::uint8_t>(value));
            page.put8(column, row, static_cast<std::uint8_t>(value));
            page.put32(column, row, value);
        }
    }
}

void DrawingPage::dot(std::int32_t x, std::int32_t y, const std::uint32_t* color) const {
    // A null colour leaves the rendition's colour in force, as the rendition-colour cases of
    // DotColourPerColourSystem show.
    actions().call<ht_action::draw_dci_dot>(m_rendition, HT_DCI_Point{x, y, 0}, color);
}

PixelSet pixels_of(std::int32_t first_column, std::int32_t last_column, std::int32_t first_row,
                   std::int32_t last_row) {
    PixelSet result;
    // Both limits are inclusive; a first value above a last gives an empty set.
    for (std::int32_t row = first_row; row <= last_row; ++row) {
        for (std::int32_t column = first_column; column <= last_column; ++column) {
            result.insert({column, row});
        }
    }
    return result;
}
