#pragma once

// Codes of the media database that the device and the Custom Properties
// lists both go by.
#include <cstdint>

// Media flags: a medium the user cannot choose.
inline constexpr std::uint32_t kMediaNotSelectable = 0x10;

// Print priorities, as the "ClipOptMode" setting holds them.
inline constexpr std::uint32_t kPriorityLineDrawingText = 2;
inline constexpr std::uint32_t kPriorityImage = 4;
