/*
 * Rounds, truncates and saturates coordinates into 32-bit pixels. The range is checked in double
 * before each cast, because converting an out-of-range floating value to int32 is undefined.
 */
#include "device/pixel_rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// 0.5 - 34 x 2^-25: the single-precision value of 0.4999989867.
constexpr double negative_half = 0.5 - 34.0 / (1 << 25);
// This ties the constant to the float literal exactly. For example, -2.5 gives -2.9999989867,
// which truncates to -2.
static_assert(negative_half == static_cast<double>(0.4999989867f));

} // namespace

std::optional<std::int32_t> rounded_pixel(double value) noexcept {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double shifted = std::trunc(value >= 0 ? value + 0.5 : value - negative_half);
    // INT32_MIN and INT32_MAX are exact in double, so the test is exact. For example, 3e9 gives
    // null.
    if (shifted < INT32_MIN || shifted > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(shifted);
}

std::int32_t truncated_coordinate(float value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    // Values at or beyond either limit return the limit directly, without a cast.
    if (truncated <= INT32_MIN) {
        return INT32_MIN;
    }
    if (truncated >= INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(truncated);
}

std::int32_t saturated_coordinate(std::int64_t value) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}
