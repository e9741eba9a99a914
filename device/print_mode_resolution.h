#pragma once

// The resolutions of a print mode: the render resolution at which the page
// is drawn and the device resolution at which the printer prints it, both
// taken from the mode's print parameters (the first is the resolution code,
// the third the resolution flags).
#include <cstdint>
#include <optional>

struct Device_Resolution {
    std::int32_t x;
    std::int32_t y;
};

// 300 dpi for resolution code 1 when the device window is at 300 dpi, 600
// dpi for code 2 when it is at any other resolution; none otherwise.
std::optional<std::int32_t> render_resolution(std::int32_t window_resolution,
                                              std::uint16_t resolution_code) noexcept;

// Flags 0 give 1200 x 1200 dpi; else the flag of value 1 gives 2400 x 1200;
// else the flag of value 2 gives 2400 x 2400. None for any other flags.
std::optional<Device_Resolution> device_resolution(std::uint16_t resolution_flags) noexcept;
