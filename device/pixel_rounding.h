#pragma once

// The device's rounding of a pixel coordinate to an integer: v >= 0 gives
// (int)(v + 0.5), v < 0 gives (int)(v - 0.4999989867), truncating toward
// zero both times, so that a negative value ending in exactly .5 rounds
// toward zero. Computed in double, so the rule holds for every value.
#include <cstdint>
#include <optional>

// Null for a value that is not finite or whose result does not fit 32 bits.
std::optional<std::int32_t> rounded_pixel(double value) noexcept;
