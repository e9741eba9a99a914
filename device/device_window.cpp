/*
 * Derives a medium's device window from its printable area. With a millimetre resolution,
 * whole_dots_per_inch gives the resolution and each edge is scaled to pixels as millimetres / 25.4
 * × dots per inch on its own axis. Without one, the area is taken as pixels at 100 dots per inch.
 * Both extents come from edges rounded one by one, and every stored size is checked against the
 * 32-bit range before it is set.
 */
#include "device/device_window.h"

#include <limits>

#include "device/pixel_rounding.h"
#include "shared/plot_choices.h"

namespace {

constexpr std::int32_t resolution_without_millimetres = 100;

bool fits(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Round(high) - round(low), one less in millimetres.
std::optional<std::int64_t> extent(float low, float high, bool millimetres) {
    const auto rounded_low = rounded_pixel(low);
    const auto rounded_high = rounded_pixel(high);
    if (!rounded_low || !rounded_high) {
        return std::nullopt;
    }
    // The difference is taken in 64 bits so that two 32-bit roundings cannot overflow it; for
    // example, rounded edges 0 and 1000 in millimetres give 999.
    return std::int64_t{*rounded_high} - *rounded_low - (millimetres ? 1 : 0);
}

} // namespace

std::optional<DeviceWindow> device_window(const HT_Printable_Area& area,
                                          const HT_Resolution* millimetre_resolution) noexcept {
    DeviceWindow window;
    window.printable_area = area;
    if (millimetre_resolution != nullptr) {
        const auto dpi = whole_dots_per_inch(*millimetre_resolution);
        if (!dpi) {
            return std::nullopt;
        }
        window.resolution = *dpi;
        const float x_dpi = millimetre_resolution->x;
        const float y_dpi = millimetre_resolution->y;
        window.printable_area = {area.x_min / 25.4f * x_dpi, area.x_max / 25.4f * x_dpi,
                                 area.y_min / 25.4f * y_dpi, area.y_max / 25.4f * y_dpi};
    } else {
        window.resolution = resolution_without_millimetres;
    }
    const HT_Printable_Area& pixels = window.printable_area;
    const bool millimetres = millimetre_resolution != nullptr;
    const auto width = extent(pixels.x_min, pixels.x_max, millimetres);
    const auto height = extent(pixels.y_min, pixels.y_max, millimetres);
    // The sums with the margins are checked as well as the extents, because window_width stores
    // width + 10 and window_height stores height + 2.
    if (!width || !height || !fits(*width + 10) || !fits(*width) || !fits(*height + 2) ||
        !fits(*height)) {
        return std::nullopt;
    }
    // Columns run 0..width inclusive, hence the + 1; it cannot overflow once width + 10 has passed
    // the check.
    window.print_width = static_cast<std::int32_t>(*width + 1);
    window.window_width = static_cast<std::int32_t>(*width + 10);
    window.window_height = static_cast<std::int32_t>(*height + 2);
    window.print_height = window.window_height;
    return window;
}
