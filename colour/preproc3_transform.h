#pragma once

#include "colour/preproc3.h"

#include <cstdint>

// The colour engine's pixel transforms over the r, g, b arrays.
namespace preproc3_transform {

// The saturation matrix with results clamped to 0..output_max (255, 16383
// or 65535).
Preproc3Saturate saturation_function(int output_max) noexcept;

// The tables of the active stages 2 to 7 in the order they are applied; a
// shared table appears for all three channels.
struct StageTables {
    const std::uint16_t* tables[6][3];
    int count;
};
StageTables stage_tables(const Preproc3Object& obj) noexcept;
void apply_stages(const StageTables& stages, std::uint32_t count, std::uint16_t* r,
                  std::uint16_t* g, std::uint16_t* b) noexcept;

enum class Kind {
    // Saturation when active, then the three combined tables.
    combined,
    // Saturation when active, then each active table stage.
    stages,
    // No stage: samples pass as read, widened (v * 257) or narrowed (v >> 8).
    unchanged,
    widen,
    narrow,
    // Saturation alone from 16-bit to 8-bit samples, computed at the internal
    // 14-bit levels and narrowed (v >> 6) afterwards.
    saturation_narrowed,
};
Preproc3Transform transform_function(Kind kind) noexcept;

} // namespace preproc3_transform
