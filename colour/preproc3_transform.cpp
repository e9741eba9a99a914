/*
 * Transforms pixels held as three separate r, g, b sample arrays, in place. transform_function
 * maps a Kind to one of six functions of one signature. The combined and stages kinds first run
 * the object's optional saturation function, then send every sample through lookup tables: either
 * the three combined tables, or each active stage in the fixed order built by stage_tables. The
 * widen and narrow kinds only rescale sample widths, and saturation_narrowed rescales after
 * saturating.
 */
#include "colour/preproc3_transform.h"

#include <algorithm>

namespace preproc3_transform {
namespace {

// The shift by 10 makes the coefficients 1024ths. For example, diagonal 1536 and off-diagonal -256
// turn (100, 50, 50) into (125, 37, 37): 1536*100 - 256*100 = 128000 >> 10 = 125, and 1536*50 -
// 256*150 = 38400 >> 10 = 37. Results below 0 or above output_max are clamped.
template <int output_max>
void saturate(const Preproc3Saturation& matrix, std::uint32_t count, std::uint16_t* r,
              std::uint16_t* g, std::uint16_t* b) {
    const std::int32_t diagonal = matrix.diagonal;
    const std::int32_t off = matrix.off_diagonal;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t red = r[i];
        const std::int32_t green = g[i];
        const std::int32_t blue = b[i];
        // Arithmetic shift: a strong saturation makes the sums negative.
        const std::int32_t new_red = (diagonal * red + off * (green + blue)) >> 10;
        const std::int32_t new_green = (diagonal * green + off * (red + blue)) >> 10;
        const std::int32_t new_blue = (diagonal * blue + off * (red + green)) >> 10;
        r[i] = static_cast<std::uint16_t>(std::clamp(new_red, 0, output_max));
        g[i] = static_cast<std::uint16_t>(std::clamp(new_green, 0, output_max));
        b[i] = static_cast<std::uint16_t>(std::clamp(new_blue, 0, output_max));
    }
}

void saturate_if_active(const Preproc3Object& obj, std::uint32_t count, std::uint16_t* r,
                        std::uint16_t* g, std::uint16_t* b) {
    // A null saturate pointer means saturation is off; otherwise it runs with the object's own
    // matrix before any table.
    if (obj.saturate != nullptr) {
        obj.saturate(*obj.saturation, count, r, g, b);
    }
}

// Each sample value indexes its own channel's table, so every table needs more entries than the
// largest sample that can reach it.
void look_up(const std::uint16_t* const (&tables)[3], std::uint32_t count, std::uint16_t* r,
             std::uint16_t* g, std::uint16_t* b) {
    const std::uint16_t* red = tables[0];
    const std::uint16_t* green = tables[1];
    const std::uint16_t* blue = tables[2];
    for (std::uint32_t i = 0; i < count; ++i) {
        r[i] = red[r[i]];
        g[i] = green[g[i]];
        b[i] = blue[b[i]];
    }
}

void through_combined(const Preproc3Object& obj, std::uint32_t count, std::uint16_t* r,
                      std::uint16_t* g, std::uint16_t* b) {
    saturate_if_active(obj, count, r, g, b);
    // The combined tables are copied into a const array so they fit look_up's parameter.
    const std::uint16_t* const tables[3] = {obj.combined[0], obj.combined[1], obj.combined[2]};
    look_up(tables, count, r, g, b);
}

void through_stages(const Preproc3Object& obj, std::uint32_t count, std::uint16_t* r,
                    std::uint16_t* g, std::uint16_t* b) {
    saturate_if_active(obj, count, r, g, b);
    apply_stages(stage_tables(obj), count, r, g, b);
}

void unchanged(const Preproc3Object&, std::uint32_t, std::uint16_t*, std::uint16_t*,
               std::uint16_t*) {}

// Multiplies before shifting. widen maps 255 to 65535 (255 * 257); narrow maps 65535 to 255 (>>
// 8); the 6-bit shift maps the 14-bit level 16383 to 255.
template <int multiplier, int shift>
void rescale(std::uint32_t count, std::uint16_t* r, std::uint16_t* g, std::uint16_t* b) {
    for (std::uint32_t i = 0; i < count; ++i) {
        r[i] = static_cast<std::uint16_t>((r[i] * multiplier) >> shift);
        g[i] = static_cast<std::uint16_t>((g[i] * multiplier) >> shift);
        b[i] = static_cast<std::uint16_t>((b[i] * multiplier) >> shift);
    }
}

void widen(const Preproc3Object&, std::uint32_t count, std::uint16_t* r, std::uint16_t* g,
           std::uint16_t* b) {
    rescale<257, 0>(count, r, g, b);
}

void narrow(const Preproc3Object&, std::uint32_t count, std::uint16_t* r, std::uint16_t* g,
            std::uint16_t* b) {
    rescale<1, 8>(count, r, g, b);
}

void saturation_narrowed(const Preproc3Object& obj, std::uint32_t count, std::uint16_t* r,
                         std::uint16_t* g, std::uint16_t* b) {
    saturate_if_active(obj, count, r, g, b);
    rescale<1, 6>(count, r, g, b);
}

} // namespace

// Any output_max other than 255 or 16383 clamps to 65535.
Preproc3Saturate saturation_function(int output_max) noexcept {
    switch (output_max) {
    case 255:
        return saturate<255>;
    case 16383:
        return saturate<16383>;
    default:
        return saturate<65535>;
    }
}

// Adds one row per enabled stage, at most six, which is the array's size. A shared table is
// repeated in all three columns so apply_stages treats every row alike.
StageTables stage_tables(const Preproc3Object& obj) noexcept {
    StageTables stages{};
    const auto add_shared = [&stages](const std::uint16_t* table) {
        stages.tables[stages.count][0] = table;
        stages.tables[stages.count][1] = table;
        stages.tables[stages.count][2] = table;
        ++stages.count;
    };
    const auto add_three = [&stages](std::uint16_t* const(&tables)[3]) {
        std::copy(tables, tables + 3, stages.tables[stages.count]);
        ++stages.count;
    };
    if (obj.uses_brightness != 0) {
        add_shared(obj.brightness);
    }
    if (obj.uses_contrast != 0) {
        add_shared(obj.contrast);
    }
    if (obj.uses_temperature != 0) {
        add_three(obj.temperature);
    }
    if (obj.uses_midtone != 0) {
        add_three(obj.midtone);
    }
    if (obj.uses_master_curve != 0) {
        add_shared(obj.master_curve);
    }
    if (obj.uses_channel_curves != 0) {
        add_three(obj.channel_curves);
    }
    return stages;
}

void apply_stages(const StageTables& stages, std::uint32_t count, std::uint16_t* r,
                  std::uint16_t* g, std::uint16_t* b) noexcept {
    // Each stage reads the previous stage's output, so the order set by stage_tables decides the
    // result. Each table must also cover the levels the stage before it produces.
    for (int s = 0; s < stages.count; ++s) {
        look_up(stages.tables[s], count, r, g, b);
    }
}

// Kind::unchanged, and any value outside the enum, yields the function that leaves the samples as
// they are.
Preproc3Transform transform_function(Kind kind) noexcept {
    switch (kind) {
    case Kind::combined:
        return through_combined;
    case Kind::stages:
        return through_stages;
    case Kind::widen:
        return widen;
    case Kind::narrow:
        return narrow;
    case Kind::saturation_narrowed:
        return saturation_narrowed;
    case Kind::unchanged:
        break;
    }
    return unchanged;
}

} // namespace preproc3_transform
