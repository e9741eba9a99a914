#pragma once

// The host's colour cube: levels x levels x levels colours spread evenly over
// each component, for installing into a palette from a start entry.
//
// Order of the stand-in: red varies slowest, blue fastest; with levels
// (R, G, B) the colour of component steps (r, g, b) goes to entry
// start + (r x G + g) x B + b, and step i of n levels has the component
// value i x 255 / (n - 1). Six levels on each axis give the 216 colours of
// the component values 0, 51, 102, 153, 204 and 255 at entry
// start + 36 r + 6 g + b.
#include <cstdint>
#include <vector>

class HT_Color_Cube {
  public:
    // The float and the integer are the host's rendering hints; the stand-in's
    // colours do not depend on them.
    HT_Color_Cube(int red_levels, int green_levels, int blue_levels, float, int);

    // New levels; the cube must be validated again before it is installed.
    void set_levels(int red_levels, int green_levels, int blue_levels);
    // Makes the colours of the levels; a cube with fewer than 2 levels on an
    // axis stays invalid.
    void validate();
    bool is_valid() const { return !m_colors.empty(); }

    int get_start_entry() const { return m_start_entry; }
    void set_start_entry(int entry) { m_start_entry = entry; }

    // 0xFFRRGGBB, in entry order; empty until validated.
    const std::vector<std::uint32_t>& get_colors() const { return m_colors; }

  private:
    int m_levels[3];
    int m_start_entry = 0;
    std::vector<std::uint32_t> m_colors;
};
