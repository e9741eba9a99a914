#include "platform/host/ht_contour_set.h"

#include <cstddef>

void HT_Contour_Set_Data::add_contour(const std::vector<HT_Point>& vertices) {
    m_points.insert(m_points.end(), vertices.begin(), vertices.end());
    m_contour_sizes.push_back(static_cast<int>(vertices.size()));
}

bool HT_Contour_Set_Data::point_inside(float x, float y, float) const {
    bool inside = false;
    std::size_t first = 0;
    for (const int size : m_contour_sizes) {
        const auto count = static_cast<std::size_t>(size);
        // Each edge from vertex j to vertex i that the ray from the point
        // towards +x crosses flips the answer.
        for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
            const HT_Point& a = m_points[first + i];
            const HT_Point& b = m_points[first + j];
            if ((a.y > y) != (b.y > y) &&
                x < (double{b.x} - a.x) * (double{y} - a.y) / (double{b.y} - a.y) + a.x) {
                inside = !inside;
            }
        }
        first += count;
    }
    return inside;
}
