#pragma once

// The host's clip contour set: closed contours in device coordinates that
// clip what the renderer draws. Held by counted references.
#include <cstdint>
#include <vector>

#include "platform/host/ht_object.h"

struct HT_Point {
    float x = 0;
    float y = 0;
};

class HT_Contour_Set_Data : public HT_Object {
  public:
    // Adds a closed contour: its vertices in order, the last joined to the first.
    void add_contour(const std::vector<HT_Point>& vertices);

    // The vertices of every contour, contour after contour.
    const std::vector<HT_Point>& get_points() const { return m_points; }
    // How many of those vertices each contour has, in order.
    const std::vector<int>& get_contour_sizes() const { return m_contour_sizes; }

    // Whether (x, y) lies inside by the even-odd rule over all contours, so
    // that a contour inside another cuts a hole; z is not looked at. A point
    // on an edge is decided by the half-open crossing test: on the left or
    // bottom edge of an upright rectangle it is inside, on the right or top
    // edge outside.
    bool point_inside(float x, float y, float z) const;

    // Two values of the host's own that image sources get with the points:
    // the stand-in gives the number of points and the number of contours.
    std::int32_t get_host_value_32() const { return static_cast<std::int32_t>(m_points.size()); }
    std::uint64_t get_host_value_64() const { return m_contour_sizes.size(); }

  private:
    std::vector<HT_Point> m_points;
    std::vector<int> m_contour_sizes;
};
