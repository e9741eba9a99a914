#include "platform/host/polygon_coverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first pixel x whose centre x + 0.5 is at or right of the crossing.
std::int64_t first_pixel_from(double crossing) {
    return static_cast<std::int64_t>(std::ceil(crossing - 0.5));
}

double clamped(double value, std::int32_t low, std::int32_t high) {
    return std::clamp(value, static_cast<double>(low) - 1.0, static_cast<double>(high) + 1.0);
}

} // namespace

void for_each_covered_pixel(std::span<const HT_Coverage_Point> polygon,
                            const HT_Pixel_Bounds& bounds,
                            const std::function<void(std::int32_t x, std::int32_t y)>& cover) {
    if (polygon.size() < 3 || bounds.x_min > bounds.x_max || bounds.y_min > bounds.y_max) {
        return;
    }
    double low = polygon[0].y;
    double high = polygon[0].y;
    for (const HT_Coverage_Point& point : polygon) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            return;
        }
        low = std::min(low, point.y);
        high = std::max(high, point.y);
    }
    // While every edge's height is a finite double, an edge's crossing is a
    // number (at worst an infinity, which the bounds clamp); an infinite
    // height could make it infinity over infinity, which is none.
    if (!std::isfinite(high - low)) {
        return;
    }
    const auto first_row = std::max<std::int64_t>(
        first_pixel_from(clamped(low, bounds.y_min, bounds.y_max)), bounds.y_min);
    const auto last_row = std::min<std::int64_t>(
        first_pixel_from(clamped(high, bounds.y_min, bounds.y_max)), bounds.y_max);
    std::vector<double> crossings;
    for (std::int64_t row = first_row; row <= last_row; ++row) {
        const double centre = static_cast<double>(row) + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            // Each edge from its lower end, so that two polygons sharing it
            // compute the same crossing.
            HT_Coverage_Point a = polygon[i];
            HT_Coverage_Point b = polygon[(i + 1) % polygon.size()];
            if (b.y < a.y) {
                std::swap(a, b);
            }
            // Half-open in y: an edge ending at the centre's height from below
            // counts, one starting there does not (top in, bottom out).
            if (a.y < centre && b.y >= centre) {
                crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Left end in, right end out.
            const std::int64_t first = std::max<std::int64_t>(
                first_pixel_from(clamped(crossings[i], bounds.x_min, bounds.x_max)), bounds.x_min);
            const std::int64_t end = std::min<std::int64_t>(
                first_pixel_from(clamped(crossings[i + 1], bounds.x_min, bounds.x_max)),
                std::int64_t{bounds.x_max} + 1);
            for (std::int64_t x = first; x < end; ++x) {
                cover(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row));
            }
        }
    }
}
