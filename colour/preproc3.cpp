/*
 * Builds the colour preprocessing object in one caller buffer and runs it over pixel rows.
 * hbc2_create_preproc3 is called twice: with a null buffer it checks the parameters and returns
 * the size that size_of predicts, and with a buffer it writes the head, then takes the saturation
 * block, the stage tables and possibly the combined tables behind it through AlignedBlocks. The
 * depth mode, chosen from the flags, fixes the input, output and internal level counts. Each
 * stage's table length and top value then follow from whether that stage is first or last.
 * hbc_start_preproc3 sets the layout that hbc_xform_preproc3 uses when it picks a row transform.
 */
#include "colour/preproc3.h"

#include "colour/aligned_blocks.h"
#include "colour/normalised_colour_flags.h"
#include "colour/preproc3_program.h"
#include "colour/preproc3_row.h"
#include "colour/preproc3_tables.h"

#include <cassert>
#include <cstring>

namespace {

// Bytes that the size counts for the object's head; the blocks follow it.
constexpr std::uint32_t head_bytes = 216;
// The head is cleared and written as a Preproc3Object, so the struct must fit in the bytes that
// size_of reserves for it.
static_assert(sizeof(Preproc3Object) <= head_bytes);

// Level counts of a sample: 256 for 8 bits, 65536 for 16 bits and 16384 for the 14-bit working
// precision.
struct Depth {
    int input;
    int output;
    int internal;
};

// Indexed by depth_mode_of. Mode 0 keeps 8-bit levels throughout. Mode 1 is 8-bit in and out with
// 14-bit levels between stages. Modes 2 to 4 have a 16-bit side and so always work at 14 bits.
constexpr Depth depth_table[5] = {
    {256, 256, 256},     {256, 256, 16384},     {256, 65536, 16384},
    {65536, 256, 16384}, {65536, 65536, 16384},
};

// 16-bit input gives 3 or 4, and 16-bit output alone gives 2, whatever else is set. Only 8-bit in
// and out looks at the precision and combined-tables bits, so combined tables always get 14-bit
// internal levels.
std::uint8_t depth_mode_of(std::uint32_t flags) {
    const bool input_16_bit = (flags & colour_flags::input_16_bit) != 0;
    const bool output_16_bit = (flags & colour_flags::output_16_bit) != 0;
    if (input_16_bit) {
        return output_16_bit ? 4 : 3;
    }
    if (output_16_bit) {
        return 2;
    }
    return (flags & (colour_flags::precision_14_bit | colour_flags::combined_tables)) != 0 ? 1 : 0;
}

// The range accepted for every adjustment and mid-tone value.
bool in_range(int value) {
    return value >= -30 && value <= 30;
}

// Which stages a parameter set switches on, indexed by stage number.
struct Stages {
    // Indexed by stage number 1 to 7; index 0 (none) stays false.
    bool active[8];
    // Lowest and highest active stage numbers; both are none (0) when nothing is active.
    std::uint8_t first;
    std::uint8_t last;
};

Stages stages_of(const std::int16_t* midtone, const std::uint16_t* const* curves,
                 std::int8_t saturation, std::int8_t contrast, std::int8_t brightness,
                 std::int8_t temperature) {
    Stages stages{};
    stages.active[preproc3_stage::saturation] = saturation != 0;
    stages.active[preproc3_stage::brightness] = brightness != 0;
    stages.active[preproc3_stage::contrast] = contrast != 0;
    stages.active[preproc3_stage::temperature] = temperature != 0;
    stages.active[preproc3_stage::midtone] = midtone != nullptr;
    // Pointer 0 is the master curve and pointers 1 to 3 are the channel curves; any one of the
    // three turns on the channel stage.
    stages.active[preproc3_stage::master_curve] = curves != nullptr && curves[0] != nullptr;
    stages.active[preproc3_stage::channel_curves] =
        curves != nullptr && (curves[1] != nullptr || curves[2] != nullptr || curves[3] != nullptr);
    // Walking down from 7 to 1, the first active stage found sets last and keeps it, while first
    // is overwritten until it holds the lowest. Example: saturation and contrast active give first
    // 1 and last 3. The loop ends when s reaches 0.
    for (std::uint8_t s = preproc3_stage::channel_curves; s >= preproc3_stage::saturation; --s) {
        if (stages.active[s]) {
            stages.first = s;
            stages.last = stages.last == 0 ? s : stages.last;
        }
    }
    return stages;
}

// Brightness, contrast and the master curve use one table for all three channels; the other table
// stages use one per channel. The size loop starts at brightness, so saturation's 3 is never used.
constexpr int tables_of_stage(std::uint8_t stage) {
    return stage == preproc3_stage::brightness || stage == preproc3_stage::contrast ||
                   stage == preproc3_stage::master_curve
               ? 1
               : 3;
}

// Entries (n) and largest value (m) of a stage's tables.
struct TableShape {
    int n;
    int m;
};

// The first stage reads input levels and later stages read internal levels; the last stage writes
// output levels and earlier ones write internal levels. In mode 3 (65536 in, 256 out, 16384
// internal), a brightness stage that is both first and last gets n 65536 and m 255.
TableShape shape_of(const Stages& stages, std::uint8_t stage, const Depth& depth) {
    return {stage == stages.first ? depth.input : depth.internal,
            (stage == stages.last ? depth.output : depth.internal) - 1};
}

// Must stay in step with the blocks that hbc2_create_preproc3 takes. Each block gets 7 spare bytes
// for the alignment of its start. Stage tables are counted even when combined tables fold them,
// because creation builds both.
std::uint32_t size_of(const Stages& stages, std::uint32_t flags) {
    const Depth& depth = depth_table[depth_mode_of(flags)];
    std::uint32_t size = head_bytes;
    if (stages.active[preproc3_stage::saturation]) {
        size += sizeof(Preproc3Saturation) + 7;
    }
    for (std::uint8_t s = preproc3_stage::brightness; s <= preproc3_stage::channel_curves; ++s) {
        if (stages.active[s]) {
            const auto n = static_cast<std::uint32_t>(shape_of(stages, s, depth).n);
            // Two bytes per entry: a lone brightness stage in mode 0 takes 1 * 2 * 256 + 7 = 519
            // bytes.
            size += static_cast<std::uint32_t>(tables_of_stage(s)) * 2 * n + 7;
        }
    }
    // Saturation as the last stage means it is the only one, and creation then clears the combined
    // bit. After saturation, combined tables are indexed by internal levels; otherwise by input
    // levels.
    if ((flags & colour_flags::combined_tables) != 0 && stages.last != preproc3_stage::saturation) {
        const bool saturated = stages.active[preproc3_stage::saturation];
        const auto entries = static_cast<std::uint32_t>(saturated ? depth.internal : depth.input);
        size += 3 * 2 * entries + 7;
    }
    return size;
}

// Three separate blocks of n entries, one per channel.
void take_three(AlignedBlocks& blocks, std::uint16_t* (&tables)[3], int n) {
    for (std::uint16_t*& table : tables) {
        table = blocks.take<std::uint16_t>(static_cast<std::size_t>(n));
    }
}

// Each active stage gets its flag, its blocks in stage order and its filled tables. curves and
// midtone are read only for stages that stages_of found active, so a null pointer is never indexed
// here.
void build_stage_tables(Preproc3Object& obj, AlignedBlocks& blocks, const Stages& stages,
                        const Depth& depth, const std::int16_t* midtone,
                        const std::uint16_t* const* curves, std::int8_t contrast,
                        std::int8_t brightness, std::int8_t temperature) {
    namespace build = preproc3_tables;
    if (stages.active[preproc3_stage::brightness]) {
        const TableShape shape = shape_of(stages, preproc3_stage::brightness, depth);
        obj.uses_brightness = 1;
        obj.brightness = blocks.take<std::uint16_t>(static_cast<std::size_t>(shape.n));
        build::fill_brightness(obj.brightness, shape.n, shape.m, brightness);
    }
    if (stages.active[preproc3_stage::contrast]) {
        const TableShape shape = shape_of(stages, preproc3_stage::contrast, depth);
        obj.uses_contrast = 1;
        obj.contrast = blocks.take<std::uint16_t>(static_cast<std::size_t>(shape.n));
        build::fill_contrast(obj.contrast, shape.n, shape.m, contrast);
    }
    if (stages.active[preproc3_stage::temperature]) {
        const TableShape shape = shape_of(stages, preproc3_stage::temperature, depth);
        // Computed once and shared by the three channel tables.
        const build::TemperatureGains gains = build::temperature_gains(temperature);
        obj.uses_temperature = 1;
        take_three(blocks, obj.temperature, shape.n);
        for (int c = 0; c < 3; ++c) {
            build::fill_temperature(obj.temperature[c], shape.n, shape.m, gains.channel[c]);
        }
    }
    if (stages.active[preproc3_stage::midtone]) {
        const TableShape shape = shape_of(stages, preproc3_stage::midtone, depth);
        obj.uses_midtone = 1;
        take_three(blocks, obj.midtone, shape.n);
        for (int c = 0; c < 3; ++c) {
            build::fill_midtone(obj.midtone[c], shape.n, shape.m, midtone[c]);
        }
    }
    if (stages.active[preproc3_stage::master_curve]) {
        const TableShape shape = shape_of(stages, preproc3_stage::master_curve, depth);
        obj.uses_master_curve = 1;
        obj.master_curve = blocks.take<std::uint16_t>(static_cast<std::size_t>(shape.n));
        build::fill_user_curve(obj.master_curve, shape.n, shape.m, curves[0]);
    }
    if (stages.active[preproc3_stage::channel_curves]) {
        const TableShape shape = shape_of(stages, preproc3_stage::channel_curves, depth);
        obj.uses_channel_curves = 1;
        take_three(blocks, obj.channel_curves, shape.n);
        for (int c = 0; c < 3; ++c) {
            // A null channel curve gets an identity table, so only the given channels change.
            build::fill_user_curve(obj.channel_curves[c], shape.n, shape.m, curves[c + 1]);
        }
    }
}

// Input levels to output levels: (v * multiplier) >> shift.
struct WidthConversion {
    std::uint16_t multiplier;
    std::uint16_t shift;
};

// 16-bit to 8-bit drops the low byte (65535 >> 8 = 255). 8-bit to 16-bit repeats it (255 * 257 =
// 65535). Equal widths leave levels unchanged.
WidthConversion width_conversion(const Depth& depth) {
    if (depth.input > depth.output) {
        return {1, 8};
    }
    return {static_cast<std::uint16_t>(depth.input < depth.output ? 257 : 1), 0};
}

// Entry i of the combined tables is (i, i, i) passed through every active
// table stage; with no table stage, i converted to the output width.
void build_combined(Preproc3Object& obj, AlignedBlocks& blocks, const Depth& depth) {
    // After saturation the samples are at internal levels; without it they are raw input levels.
    // Either way this matches the n of the first table stage.
    const int entries = obj.uses_saturation != 0 ? depth.internal : depth.input;
    take_three(blocks, obj.combined, entries);
    // Saturation is not folded in: the pixel program still runs the matrix before the combined
    // lookup.
    preproc3_program::Program stages = preproc3_program::table_stages_of(obj);
    // With no table stage, the combined tables carry the width conversion themselves. set_rescale
    // has then left the final conversion at 1 and 0, so the conversion is not applied twice.
    if (stages.table_count == 0) {
        const WidthConversion conversion = width_conversion(depth);
        stages.multiplier = conversion.multiplier;
        stages.shift = conversion.shift;
    }
    // Each channel's tables depend only on that channel, so one walk of i fills all three columns.
    for (int i = 0; i < entries; ++i) {
        std::uint32_t r = static_cast<std::uint32_t>(i);
        std::uint32_t g = r;
        std::uint32_t b = r;
        preproc3_program::run(stages, r, g, b);
        obj.combined[0][i] = static_cast<std::uint16_t>(r);
        obj.combined[1][i] = static_cast<std::uint16_t>(g);
        obj.combined[2][i] = static_cast<std::uint16_t>(b);
    }
}

// The final width conversion of the pixel transform: samples that pass no
// stage at all go from input to output levels.
void set_rescale(Preproc3Object& obj, const Depth& depth) {
    // Only an object with no stage and no combined tables converts width at the end, since
    // otherwise the last table already maps to output levels.
    const bool no_stage = obj.last_stage == preproc3_stage::none && obj.uses_combined == 0;
    const WidthConversion conversion = no_stage ? width_conversion(depth) : WidthConversion{1, 0};
    obj.rescale_multiplier = conversion.multiplier;
    obj.rescale_shift = conversion.shift;
}

// The saturation matrix and the clamp of its results. Saturation maps input
// levels to output levels when it is the last stage, else to internal levels.
void build_saturation(Preproc3Object& obj, AlignedBlocks& blocks, std::int8_t saturation,
                      const Depth& depth) {
    if (obj.uses_saturation == 0) {
        return;
    }
    // Saturation writes output levels only as the last stage. Otherwise the next stage's tables,
    // which have internal length, read its results.
    int output_levels =
        obj.last_stage == preproc3_stage::saturation ? depth.output : depth.internal;
    // From 16-bit input straight to 8-bit output the matrix would have
    // coefficients of about 4 / 1024, too coarse to change any colour:
    // compute at internal levels and narrow afterwards.
    if (output_levels < depth.internal && depth.input > depth.internal) {
        output_levels = depth.internal;
        // In mode 3, 16384 internal levels >> 6 give 256 output levels. This must run after
        // set_rescale, which would otherwise reset the shift to 0.
        obj.rescale_shift = 6;
    }
    obj.saturation = blocks.take<Preproc3Saturation>(1);
    *obj.saturation =
        preproc3_tables::saturation_matrix(saturation, depth.input - 1, output_levels - 1);
    // The clamp that preproc3_program::saturate applies to the matrix results.
    obj.saturation_max = output_levels - 1;
}

} // namespace

std::int32_t hbc2_check_preproc3_params(const std::int16_t** midtone,
                                        const std::uint16_t* const** curves, std::int8_t saturation,
                                        std::int8_t contrast, std::int8_t brightness,
                                        std::int8_t temperature) noexcept {
    // Normalising first lets stages_of treat an all-zero mid-tone or an all-null curve set like a
    // null pointer, so it adds no stage and no tables.
    const std::int16_t* values = *midtone;
    if (values != nullptr && values[0] == 0 && values[1] == 0 && values[2] == 0) {
        *midtone = nullptr;
    }
    const std::uint16_t* const* given = *curves;
    if (given != nullptr && given[0] == nullptr && given[1] == nullptr && given[2] == nullptr &&
        given[3] == nullptr) {
        *curves = nullptr;
    }
    // The int8_t adjustments span -128 to 127, so anything beyond ±30 fails here, and the caller
    // of hbc2_create_preproc3 then receives size 0.
    bool valid =
        in_range(saturation) && in_range(contrast) && in_range(brightness) && in_range(temperature);
    if (*midtone != nullptr) {
        valid = valid && in_range(values[0]) && in_range(values[1]) && in_range(values[2]);
    }
    return valid ? 0 : -1;
}

std::uint32_t hbc2_create_preproc3(const std::int16_t* midtone, const std::uint16_t* const* curves,
                                   std::int8_t saturation, std::int8_t contrast,
                                   std::int8_t brightness, std::int8_t temperature,
                                   std::uint32_t flags, void* out) noexcept {
    // The check may null midtone and curves, so every later step sees the normalised pointers.
    if (hbc2_check_preproc3_params(&midtone, &curves, saturation, contrast, brightness,
                                   temperature) != 0) {
        return 0;
    }
    const Stages stages = stages_of(midtone, curves, saturation, contrast, brightness, temperature);
    // A size query writes nothing. Its flags are used as given, and size_of applies its own
    // saturation-only test.
    if (out == nullptr) {
        return size_of(stages, flags);
    }
    assert(reinterpret_cast<std::uintptr_t>(out) % 8 == 0);
    // Saturation alone has no table to fold, so the stored flags drop the combined bit as well.
    if (stages.first == preproc3_stage::saturation && stages.last == preproc3_stage::saturation) {
        flags &= ~colour_flags::combined_tables;
    }
    auto* obj = static_cast<Preproc3Object*>(out);
    // Zeroes every uses_ flag and block pointer, so unused stages read as off and null.
    std::memset(obj, 0, head_bytes);
    obj->flags = flags;
    obj->depth_mode = depth_mode_of(flags);
    obj->first_stage = stages.first;
    obj->last_stage = stages.last;
    obj->uses_saturation = stages.active[preproc3_stage::saturation] ? 1 : 0;
    // Holds the combined bit's own value, which is non-zero exactly when that bit is set.
    obj->uses_combined = static_cast<std::int32_t>(flags & colour_flags::combined_tables);
    const Depth& depth = depth_table[obj->depth_mode];

    AlignedBlocks blocks(out, head_bytes);
    // The order matters. build_saturation may override the shift that set_rescale writes, and the
    // stage tables must exist before build_combined reads them through table_stages_of.
    set_rescale(*obj, depth);
    build_saturation(*obj, blocks, saturation, depth);
    build_stage_tables(*obj, blocks, stages, depth, midtone, curves, contrast, brightness,
                       temperature);
    if (obj->uses_combined != 0) {
        build_combined(*obj, blocks, depth);
    }
    return blocks.used();
}

// Only stores the layout; the row transform is chosen anew at each hbc_xform_preproc3 call.
void hbc_start_preproc3(Preproc3Object* obj, std::uint8_t layout) noexcept {
    obj->layout = layout;
}

std::int32_t hbc_xform_preproc3(Preproc3Object* obj, const void* in, const std::uint8_t* mask,
                                std::uint32_t count, void* out) noexcept {
    // Choosing here rather than at creation lets a layout set by hbc_start_preproc3 take effect at
    // the next call. The program's shape selects a specialised loop.
    obj->row = preproc3_row::row(obj->layout, (obj->flags & colour_flags::input_16_bit) != 0,
                                 (obj->flags & colour_flags::output_16_bit) != 0,
                                 preproc3_program::shape_of(preproc3_program::program_of(*obj)));
    obj->row(*obj, in, mask, count, out);
    return 1;
}

// Nothing to release, as the object lives entirely in the caller's buffer.
void hbc_end_preproc3(Preproc3Object*) noexcept {}

std::uint32_t hbc2_get_preproc3_flags(const Preproc3Object* obj) noexcept {
    return obj->flags;
}

std::uint32_t hbc2_fix_preproc3_flags(std::uint32_t* flags) noexcept {
    *flags = colour_flags::normalised(*flags);
    return *flags;
}
