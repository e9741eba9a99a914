#pragma once

#include <cstdint>

// Colour preprocessing engine: adjusts RGB pixels channel by channel through
// up to seven stages in a fixed order (saturation, brightness, contrast,
// colour temperature, mid-tone, master user curve, channel user curves). The
// object and its tables live in one caller buffer, which must be aligned to
// 8 bytes.

// Stage numbers, in the order the stages are applied.
namespace preproc3_stage {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t saturation = 1;
inline constexpr std::uint8_t brightness = 2;
inline constexpr std::uint8_t contrast = 3;
inline constexpr std::uint8_t temperature = 4;
inline constexpr std::uint8_t midtone = 5;
inline constexpr std::uint8_t master_curve = 6;
inline constexpr std::uint8_t channel_curves = 7;
} // namespace preproc3_stage

// The saturation matrix: diagonal on the channel itself, off_diagonal on each
// of the two others, with 10 fraction bits.
struct Preproc3Saturation {
    std::int32_t diagonal;
    std::int32_t off_diagonal;
};

struct Preproc3Object;

// Transforms count pixels in the object's layout and sample widths.
using Preproc3Row = void (*)(const Preproc3Object& obj, const void* in, const std::uint8_t* mask,
                             std::uint32_t count, void* out);

struct Preproc3Object {
    // The creation flags; the combined-tables bit is cleared when saturation
    // is the only stage.
    std::uint32_t flags;
    // 0 RGB, 1 BGR, 2 BGRx, any other value xRGB.
    std::uint8_t layout;
    // Row of the depth table: input, output and internal level counts.
    std::uint8_t depth_mode;
    std::uint8_t first_stage;
    std::uint8_t last_stage;
    // Non-zero for an active stage; uses_combined holds 8 when the stage
    // tables are folded into the three combined tables.
    std::int32_t uses_saturation;
    std::int32_t uses_brightness;
    std::int32_t uses_contrast;
    std::int32_t uses_master_curve;
    std::int32_t uses_temperature;
    std::int32_t uses_midtone;
    std::int32_t uses_channel_curves;
    std::int32_t uses_combined;
    // Blocks in the buffer after the head; null when not in use. The shared
    // tables serve all three channels; the others are red, green, blue.
    Preproc3Saturation* saturation;
    std::uint16_t* brightness;
    std::uint16_t* contrast;
    std::uint16_t* temperature[3];
    std::uint16_t* midtone[3];
    std::uint16_t* master_curve;
    std::uint16_t* channel_curves[3];
    std::uint16_t* combined[3];
    // Chosen at creation: the clamp of the saturation's results, and the
    // final conversion of the sample width, (v * multiplier) >> shift.
    std::int32_t saturation_max;
    std::uint16_t rescale_multiplier;
    std::uint16_t rescale_shift;
    // Chosen by each row transform from the layout and the sample widths.
    Preproc3Row row;
};

// Checks the parameters and returns the object's size (0 when a parameter is
// out of range). With out non-null builds the object there and returns the
// bytes used, never more than the size. midtone is null or points to three
// values (R, G, B); curves is null or points to four curve pointers (master,
// R, G, B), each null or 4096 levels of 0..65535.
std::uint32_t hbc2_create_preproc3(const std::int16_t* midtone, const std::uint16_t* const* curves,
                                   std::int8_t saturation, std::int8_t contrast,
                                   std::int8_t brightness, std::int8_t temperature,
                                   std::uint32_t flags, void* out) noexcept;

// Sets the pixel layout for the following row transforms.
void hbc_start_preproc3(Preproc3Object* obj, std::uint8_t layout) noexcept;

// Transforms count pixels from in to out. mask is null or holds one bit per
// pixel, most significant bit of byte 0 first; a set bit writes the pixel as
// zeros. Returns 1.
std::int32_t hbc_xform_preproc3(Preproc3Object* obj, const void* in, const std::uint8_t* mask,
                                std::uint32_t count, void* out) noexcept;

void hbc_end_preproc3(Preproc3Object* obj) noexcept;

std::uint32_t hbc2_get_preproc3_flags(const Preproc3Object* obj) noexcept;

// The parameter check of hbc2_create_preproc3: sets *midtone to null when all
// three values are zero and *curves to null when all four pointers are null.
// Returns 0 when every value is in range, -1 otherwise.
std::int32_t hbc2_check_preproc3_params(const std::int16_t** midtone,
                                        const std::uint16_t* const** curves, std::int8_t saturation,
                                        std::int8_t contrast, std::int8_t brightness,
                                        std::int8_t temperature) noexcept;

// Normalises a flags word in place and returns it: clears the combined-tables
// bit and sets 14-bit precision when either sample width is 16 bits.
std::uint32_t hbc2_fix_preproc3_flags(std::uint32_t* flags) noexcept;
