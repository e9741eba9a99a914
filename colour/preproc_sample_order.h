#pragma once

// Where red, green, blue and the unused x sample lie within one pixel of the
// preprocessing engines' layouts, and how many samples the pixel has.
namespace preproc_sample_order {

struct Order {
    int r;
    int g;
    int b;
    // -1 when the layout has no x sample.
    int x;
    int size;
};

inline constexpr Order rgb{0, 1, 2, -1, 3};
inline constexpr Order bgr{2, 1, 0, -1, 3};
inline constexpr Order bgrx{2, 1, 0, 3, 4};
inline constexpr Order xrgb{1, 2, 3, 0, 4};

} // namespace preproc_sample_order
