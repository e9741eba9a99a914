/*
 * Cuts a polygon into triangles by ear clipping, working on a copy of its vertices from which one
 * corner is removed per pass. The sign of the signed area decides which turn counts as convex, so
 * either winding works. Triangles keep the input's own orientation. All geometry uses 128-bit
 * integers, so areas and turns of 32-bit coordinates are exact.
 */
#include "tools/hostsim/polygon_triangles.h"

#include <cstddef>
#include <cstdint>

namespace hostsim {
namespace {

// Exact for any 32-bit coordinates.
__extension__ using Wide = __int128;

// Twice the signed area of a, b, c: positive when they turn left.
Wide turn(const HT_DCI_Point& a, const HT_DCI_Point& b, const HT_DCI_Point& c) {
    return Wide{std::int64_t{b.x} - a.x} * (std::int64_t{c.y} - a.y) -
           Wide{std::int64_t{b.y} - a.y} * (std::int64_t{c.x} - a.x);
}

int sign(Wide value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Inside or on the edges of the triangle a, b, c of the given orientation.
bool in_triangle(const HT_DCI_Point& p, const HT_DCI_Point& a, const HT_DCI_Point& b,
                 const HT_DCI_Point& c, int orientation) {
    // A point on an edge counts as inside, so a vertex lying on a candidate triangle's boundary
    // stops it being an ear.
    return sign(turn(a, b, p)) * orientation >= 0 && sign(turn(b, c, p)) * orientation >= 0 &&
           sign(turn(c, a, p)) * orientation >= 0;
}

} // namespace

std::vector<Triangle> triangles_of(std::span<const HT_DCI_Point> polygon) {
    std::vector<Triangle> triangles;
    if (polygon.size() < 3) {
        return triangles;
    }
    // Shoelace sum of twice the area: (0,0), (2,0), (2,2), (0,2) give 0 + 4 + 4 + 0 = 8, positive,
    // so counter-clockwise.
    Wide area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const HT_DCI_Point& a = polygon[i];
        const HT_DCI_Point& b = polygon[(i + 1) % polygon.size()];
        area += Wide{a.x} * b.y - Wide{b.x} * a.y;
    }
    const int orientation = sign(area);
    if (orientation == 0) {
        return triangles;
    }
    std::vector<HT_DCI_Point> left(polygon.begin(), polygon.end());
    while (left.size() >= 3) {
        bool cut = false;
        const std::size_t n = left.size();
        for (std::size_t i = 0; i < n && !cut; ++i) {
            const HT_DCI_Point& previous = left[(i + n - 1) % n];
            const HT_DCI_Point& corner = left[i];
            const HT_DCI_Point& next = left[(i + 1) % n];
            const int turning = sign(turn(previous, corner, next)) * orientation;
            // Reflex corners cannot be ears.
            if (turning < 0) {
                continue;
            }
            bool ear = true;
            // Only a convex corner is tested against the other vertices; a collinear corner
            // (turning 0) skips this loop and is removed without a triangle.
            for (std::size_t k = 0; k < n && ear && turning > 0; ++k) {
                if (k != i && k != (i + n - 1) % n && k != (i + 1) % n) {
                    ear = !in_triangle(left[k], previous, corner, next, orientation);
                }
            }
            if (!ear) {
                continue;
            }
            if (turning > 0) {
                triangles.push_back({previous, corner, next});
            }
            // After a removal the next pass scans again from the first corner.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // A pass with no ear ends the cutting, keeping the triangles found so far.
        if (!cut) {
            break;
        }
    }
    return triangles;
}

} // namespace hostsim
