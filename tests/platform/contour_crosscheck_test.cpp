// The clip contour's inside test against Boost.Geometry's on random points
// that keep away from every edge, where the two must agree exactly.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "platform/host/ht_contour_set.h"

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
// Counter-clockwise, open rings, as the contours are given.
using Polygon = bg::model::polygon<Point, false, false>;
using Shape = bg::model::multi_polygon<Polygon>;

using Ring = std::vector<HT_Point>;

// Projects the point onto the line through a and b, clamps the parameter to the segment and
// measures to that foot; a zero-length segment measures to a. Example: point (5, 1) against (0,
// 0)-(10, 0) gives t = 0.5 and distance 1.
double distance_to_segment(double px, double py, const HT_Point& a, const HT_Point& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

bool near_an_edge(double x, double y, const std::vector<Ring>& rings) {
    for (const Ring& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // The modulo closes each ring from its last point back to its first, since rings are
            // stored open.
            if (distance_to_segment(x, y, ring[i], ring[(i + 1) % ring.size()]) < 1e-3) {
                return true;
            }
        }
    }
    return false;
}

Polygon polygon_of(const Ring& outer, const std::vector<Ring>& holes = {}) {
    Polygon polygon;
    for (const HT_Point& p : outer) {
        polygon.outer().push_back(Point(p.x, p.y));
    }
    for (const Ring& hole : holes) {
        polygon.inners().emplace_back();
        for (const HT_Point& p : hole) {
            polygon.inners().back().push_back(Point(p.x, p.y));
        }
    }
    // bg::correct brings each ring to the orientation and closure the Polygon type declares, so
    // within works whatever order the points came in.
    bg::correct(polygon);
    return polygon;
}

// Each case: the contours given to the contour set (holes inside their
// outer contour), and the same area for Boost.Geometry.
struct CrossCheckCase {
    const char* name;
    std::vector<Ring> contours;
    Shape shape;
};

TEST(ContourCrossCheckTest, AgreesWithBoostGeometryAwayFromEdges) {
    const Ring convex = {
        {1.25f, 0.5f}, {9.75f, 1.5f}, {11.5f, 8.25f}, {4.5f, 11.75f}, {0.25f, 6.5f}};
    const Ring l_shape = {{0.5f, 0.5f}, {10.5f, 0.5f}, {10.5f, 4.5f},
                          {4.5f, 4.5f}, {4.5f, 10.5f}, {0.5f, 10.5f}};
    const Ring star = {{6, 0.5f}, {7.5f, 4.5f},  {11.5f, 5},   {8.5f, 7.5f}, {9.5f, 11.5f},
                       {6, 9},    {2.5f, 11.5f}, {3.5f, 7.5f}, {0.5f, 5},    {4.5f, 4.5f}};
    const Ring frame = {{0, 0}, {12, 0}, {12, 12}, {0, 12}};
    const Ring hole = {{3.25f, 3.25f}, {8.75f, 3.25f}, {8.75f, 8.75f}, {3.25f, 8.75f}};
    const Ring island = {{4.5f, 4.5f}, {7.5f, 4.5f}, {6, 7.5f}};
    const Ring apart = {{14, 1}, {18, 1}, {18, 5}};
    // The island lies inside the hole, so the contour set, given all three rings, must count it
    // inside by even-odd, while Boost gets it as a separate polygon beside the framed one.
    const CrossCheckCase cases[] = {
        {"Convex", {convex}, {polygon_of(convex)}},
        {"Concave", {l_shape}, {polygon_of(l_shape)}},
        {"Star", {star}, {polygon_of(star)}},
        {"FrameWithHoleAndIsland",
         {frame, hole, island},
         {polygon_of(frame, {hole}), polygon_of(island)}},
        {"TwoApart", {l_shape, apart}, {polygon_of(l_shape), polygon_of(apart)}},
    };
    // Fixed seed, so a failing point comes back on every run.
    std::mt19937 random(20240607);
    // Covers every ring, the farthest reaching x = 18, with a margin of outside points on each
    // side.
    std::uniform_real_distribution<double> coordinate(-1.0, 19.0);
    for (const CrossCheckCase& c : cases) {
        HT_Contour_Set_Data contours;
        for (const Ring& ring : c.contours) {
            contours.add_contour(ring);
        }
        int inside = 0;
        int tested = 0;
        while (tested < 4000) {
            // Points exactly representable as floats, so both see the same one.
            const auto x = static_cast<float>(coordinate(random));
            const auto y = static_cast<float>(coordinate(random));
            // Rejected points don't count toward the 4000, so each case tests exactly 4000 points
            // clear of every edge.
            if (near_an_edge(x, y, c.contours)) {
                continue;
            }
            ++tested;
            const bool expected = bg::within(Point(x, y), c.shape);
            inside += expected ? 1 : 0;
            ASSERT_EQ(contours.point_inside(x, y, 0), expected) << c.name << " " << x << "," << y;
        }
        // Guards against a case that passes only because nearly every point fell outside.
        EXPECT_GT(inside, 100) << c.name;
    }
}

} // namespace
