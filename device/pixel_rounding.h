#pragma once

// How the device turns host coordinates into integer pixels.
#include <cstdint>
#include <optional>

// Its rounding of a pixel coordinate: v >= 0 gives (int)(v + 0.5), v < 0
// gives (int)(v - 0.4999989867), truncating toward zero both times, so that
// a negative value ending in exactly .5 rounds toward zero. Computed in
// double, so the rule holds for every value. Null for a value that is not
// finite or whose result does not fit 32 bits.
std::optional<std::int32_t> rounded_pixel(double value) noexcept;

// A host coordinate truncated toward zero, as the device takes a float
// point: saturated at the 32-bit limits, and 0 for a value that is not a
// number.
std::int32_t truncated_coordinate(float value) noexcept;

// A value brought into the 32-bit range.
std::int32_t saturated_coordinate(std::int64_t value) noexcept;
