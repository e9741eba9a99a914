/*
 * Checks hostsim::triangles_of on simple polygons of both orientations, with combs, straight runs
 * and coordinates at the ends of the 32-bit range. For each, the triangle count must match, every
 * triangle must have positive area, and the triangles' doubled areas must add up to exactly the
 * polygon's, all computed in 128-bit integers. Input with no area, whether no points, two points
 * or points all on one line, must give no triangles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/hostsim/polygon_triangles.h"

namespace {

// A product of two 32-bit coordinates needs up to 64 bits, and a sum of such products can exceed
// 64 bits, so the shoelace sum is kept in 128 bits.
__extension__ using Wide = __int128;

// Twice the area of a polygon, positive for either orientation.
Wide doubled_area(const std::vector<HT_DCI_Point>& polygon) {
    Wide area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const HT_DCI_Point& a = polygon[i];
        const HT_DCI_Point& b = polygon[(i + 1) % polygon.size()];
        // Shoelace term for the edge from a to b; widening before multiplying keeps the product
        // from overflowing.
        area += Wide{a.x} * b.y - Wide{b.x} * a.y;
    }
    return area < 0 ? -area : area;
}

// Ear clipping cuts a simple polygon into at most n - 2 triangles that
// cover its area exactly.
TEST(PolygonTrianglesTest, TrianglesCoverThePolygonExactly) {
    const std::vector<HT_DCI_Point> l_shape = {{2, 1, 0},  {30, 1, 0},  {30, 6, 0},
                                               {12, 6, 0}, {12, 14, 0}, {2, 14, 0}};
    const std::vector<HT_DCI_Point> comb = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {7, 9, 0},
                                            {7, 2, 0}, {5, 2, 0}, {5, 9, 0}, {3, 9, 0},
                                            {3, 2, 0}, {1, 2, 0}, {1, 9, 0}, {0, 9, 0}};
    const std::vector<HT_DCI_Point> with_straight_run = {
        {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // Twice this triangle's area is about 2^32 times 2^32, past the range of a 64-bit integer.
    const std::vector<HT_DCI_Point> wide = {
        {INT32_MIN, INT32_MIN, 0}, {INT32_MAX, INT32_MIN, 0}, {0, INT32_MAX, 0}};
    const struct {
        const char* name;
        std::vector<HT_DCI_Point> polygon;
        std::size_t triangles;
    } cases[] = {
        {"L", l_shape, 4},  {"LClockwise", {l_shape.rbegin(), l_shape.rend()}, 4},
        {"Comb", comb, 10}, {"StraightRun", with_straight_run, 3},
        {"Wide", wide, 1},
    };
    for (const auto& c : cases) {
        const std::vector<hostsim::Triangle> triangles = hostsim::triangles_of(c.polygon);
        EXPECT_EQ(triangles.size(), c.triangles) << c.name;
        Wide sum = 0;
        for (const hostsim::Triangle& triangle : triangles) {
            const Wide area = doubled_area({triangle.begin(), triangle.end()});
            EXPECT_GT(area, 0) << c.name;
            sum += area;
        }
        EXPECT_TRUE(sum == doubled_area(c.polygon)) << c.name;
    }
}

TEST(PolygonTrianglesTest, NothingWithoutArea) {
    EXPECT_TRUE(hostsim::triangles_of({}).empty());
    const std::vector<HT_DCI_Point> two = {{0, 0, 0}, {5, 5, 0}};
    EXPECT_TRUE(hostsim::triangles_of(two).empty());
    // All four points lie on y = x, so the doubled area is zero.
    const std::vector<HT_DCI_Point> flat = {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}, {2, 2, 0}};
    EXPECT_TRUE(hostsim::triangles_of(flat).empty());
}

} // namespace
