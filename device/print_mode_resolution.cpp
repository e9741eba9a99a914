/*
 * Maps a print mode's resolution code and flags to its render and device resolutions. Any pairing
 * it does not know gives none.
 */
#include "device/print_mode_resolution.h"

namespace {

constexpr std::uint16_t code_300_dpi = 1;
constexpr std::uint16_t code_600_dpi = 2;
constexpr std::uint16_t flag_double_x = 1;
constexpr std::uint16_t flag_double_xy = 2;

} // namespace

std::optional<std::int32_t> render_resolution(std::int32_t window_resolution,
                                              std::uint16_t resolution_code) noexcept {
    // A 300-dpi window with code 2 gives none, and so does any other window with code 1.
    if (window_resolution == 300 && resolution_code == code_300_dpi) {
        return 300;
    }
    if (window_resolution != 300 && resolution_code == code_600_dpi) {
        return 600;
    }
    return std::nullopt;
}

std::optional<Device_Resolution> device_resolution(std::uint16_t resolution_flags) noexcept {
    if (resolution_flags == 0) {
        return Device_Resolution{1200, 1200};
    }
    // Flag 1 is tested before flag 2, so flags 3 give 2400 x 1200. Flags 4 alone give none.
    if ((resolution_flags & flag_double_x) != 0) {
        return Device_Resolution{2400, 1200};
    }
    if ((resolution_flags & flag_double_xy) != 0) {
        return Device_Resolution{2400, 2400};
    }
    return std::nullopt;
}
