#pragma once

#include "colour/table_buffer.h"

#include <cstdint>

// The colour conversion object: a 3-D conversion table (or one of the
// table-less types "gray", "thrh" and "blck") prepared in caller memory for
// converting rows of RGB pixels. Callers see it only through these functions.
struct Csc1Object;

// Pixel layouts of the rows handed to hbc2_xform_csc1.
namespace csc1_layout {
inline constexpr std::uint32_t rgb = 0;
inline constexpr std::uint32_t bgr = 1;
inline constexpr std::uint32_t bgrx = 2;
inline constexpr std::uint32_t xrgb = 3;
} // namespace csc1_layout

// Size query (out == nullptr) or build of a conversion object from a whole
// conversion table file. Returns the object size, or 0 when the table is
// rejected. The object may be placed at any address but must not be moved
// after the build.
std::uint32_t hbc2_create_csc1(const TableBuffer* table, std::uint32_t flags, void* out) noexcept;

// Converts count pixels from in to out. mask is null or one bit per pixel,
// most significant bit of byte 0 first; a set bit writes the pixel as zeros.
// Always returns 1.
std::int32_t hbc2_xform_csc1(Csc1Object* object, const void* in, const std::uint8_t* mask,
                             std::uint32_t count, void* out) noexcept;

// Chooses the pixel layout for input and output: 1 BGR, 2 BGRx, 3 xRGB,
// anything else RGB.
void hbc2_start_csc1(Csc1Object* object, std::uint32_t layout) noexcept;

// The normalised flags word the object was built with.
std::uint32_t hbc2_get_csc1_flags(const Csc1Object* object) noexcept;

// Ends the use of an object. The caller owns and frees its memory.
void hbc2_end_csc1(Csc1Object* object) noexcept;

// Samples written per output pixel: 3, or 1 for the one-channel types
// "gray" and "blck", whose rows a caller expecting RGB has to widen itself.
std::uint32_t hbc2_get_csc1_output_channels(const Csc1Object* object) noexcept;
