#pragma once

// How the host cuts a filled polygon into triangles: ear clipping of a
// simple polygon given in either orientation. A corner in a straight line
// with its neighbours is dropped without a triangle; a polygon without area
// gives none, and one whose edges cross so that no ear is left gives the
// triangles found until then.
#include <array>
#include <span>
#include <vector>

#include "platform/host/ht_device_types.h"

namespace hostsim {

using Triangle = std::array<HT_DCI_Point, 3>;

std::vector<Triangle> triangles_of(std::span<const HT_DCI_Point> polygon);

} // namespace hostsim
