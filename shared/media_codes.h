#pragma once

// Codes of the media database that the device and the Custom Properties
// lists both go by.
#include <cstdint>

// Media flags: a medium the user cannot choose.
inline constexpr std::uint32_t kMediaNotSelectable = 0x10;

// Print priorities, as the "ClipOptMode" setting holds them.
inline constexpr std::uint32_t kPriorityLineDrawingText = 2;
inline constexpr std::uint32_t kPriorityImage = 4;

// The priority that a "ClipOptMode" value asks for, line drawing and text
// before image; 0 when it asks for neither.
constexpr std::uint32_t stored_print_priority(std::int32_t clip_opt_mode) noexcept {
    const auto mode = static_cast<std::uint32_t>(clip_opt_mode);
    if ((mode & kPriorityLineDrawingText) != 0) {
        return kPriorityLineDrawingText;
    }
    if ((mode & kPriorityImage) != 0) {
        return kPriorityImage;
    }
    return 0;
}
