#pragma once

// How the host rasterises a filled shape into device pixels. Pixel (x, y) is
// the unit square from (x, y) to (x + 1, y + 1) in device coordinates (y
// grows upward); it is covered when its centre (x + 0.5, y + 0.5) lies inside
// the polygon by the even-odd rule. A centre exactly on an edge is covered
// when the edge bounds the polygon on the left or at the top (the higher y),
// and not when it bounds it on the right or at the bottom; so polygons that
// share an edge cover each pixel along it exactly once.
#include <cstdint>
#include <functional>
#include <span>

struct HT_Coverage_Point {
    double x = 0;
    double y = 0;
};

// The pixels the host may paint, limits inclusive.
struct HT_Pixel_Bounds {
    std::int32_t x_min = 0;
    std::int32_t x_max = -1;
    std::int32_t y_min = 0;
    std::int32_t y_max = -1;
};

// Calls cover(x, y) for every covered pixel within the bounds, row by row
// from the lowest y, each row from the left. The polygon's last vertex joins
// its first; one of fewer than three vertices covers nothing, and so does
// one with a vertex that is not finite or whose height exceeds the largest
// double.
void for_each_covered_pixel(std::span<const HT_Coverage_Point> polygon,
                            const HT_Pixel_Bounds& bounds,
                            const std::function<void(std::int32_t x, std::int32_t y)>& cover);
