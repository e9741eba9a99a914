#pragma once

// The device window of a medium: the render resolution, the printable area
// in device pixels, the window the drawing actions draw into (limits
// inclusive) and the printed part of it.
#include <cstdint>
#include <optional>

#include "platform/host/capability_parts.h"
#include "platform/host/configuration_parts.h"

struct DeviceWindow {
    std::int32_t resolution = 0; // dots per inch
    HT_Printable_Area printable_area;
    std::int32_t window_width = 0;
    std::int32_t window_height = 0;
    std::int32_t print_width = 0;
    std::int32_t print_height = 0;
};

// For a medium in millimetres, the chosen resolution turns the area into
// pixels; without one (other units) the resolution is 100 and the area is
// taken as pixels. Null when a value is not finite or a result does not
// fit 32 bits.
std::optional<DeviceWindow> device_window(const HT_Printable_Area& area,
                                          const HT_Resolution* millimetre_resolution) noexcept;
