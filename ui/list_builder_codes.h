#pragma once

// The media database's codes the Custom Properties lists go by. The print
// priorities are the item data of the priority list ("ClipOptMode").
#include <cstdint>

#include "shared/media_codes.h"

// Flags of a priority entry: the colour modes it offers.
inline constexpr std::uint32_t kOffersColor = 0x1;
inline constexpr std::uint32_t kOffersMonochrome = 0x2;
inline constexpr std::uint32_t kOffersColorCad = 0x8;
inline constexpr std::uint32_t kOffersMonochromeBkInk = 0x10;

// The item data of the colour mode list ("SelectedColor", "SelectedMono").
inline constexpr std::int32_t kSelectedColor = 0;
inline constexpr std::int32_t kSelectedColorCad = 1;
inline constexpr std::int32_t kSelectedMonochrome = 1;
inline constexpr std::int32_t kSelectedMonochromeBkInk = 0;

// The colour-depth code of a monochrome device: no colour modes, no
// brightness.
inline constexpr std::int32_t kMonochromeDepth = -2;
