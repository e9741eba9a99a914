#pragma once

#include <cstdint>

// Grey preprocessing engine: reduces RGB pixels to a luminance index, passes
// it through the tone tables (gamma, contrast, highlight, shadow, user curve)
// and writes either one grey sample or an R, G, B triple tinted through three
// colour-balance tables. The object and its tables live in one caller buffer,
// which must be aligned to 8 bytes.

// One lookup table: n entries with values 0..n-1 (entries = maximum = n).
// table is null when the table is not in use.
struct PreprocTable {
    std::uint16_t* table;
    std::uint16_t entries;
    std::uint16_t maximum;
};

// Positions of the tables in PreprocObject::tables, which is also their order
// in the buffer and, for the first five, the order in which they are applied.
namespace preproc_table {
inline constexpr int gamma = 0;
inline constexpr int contrast = 1;
inline constexpr int highlight = 2;
inline constexpr int shadow = 3;
inline constexpr int user_curve = 4;
inline constexpr int balance_r = 5;
inline constexpr int balance_g = 6;
inline constexpr int balance_b = 7;
inline constexpr int count = 8;
} // namespace preproc_table

struct PreprocObject;

// Transforms count pixels in the object's format and sample widths.
using PreprocRow = void (*)(PreprocObject& obj, const void* in, std::uint32_t count, void* out);

struct PreprocObject {
    std::uint32_t flags;
    std::int8_t balance1;
    std::int8_t balance2;
    std::uint8_t reserved;
    std::int8_t contrast;
    std::int8_t gamma;
    std::int8_t highlight;
    std::int8_t shadow;
    std::uint8_t channels;
    std::uint32_t format;
    PreprocTable tables[preproc_table::count];
    // Reads, looks up and stores the pixels of the format; chosen by
    // hbc_start_preproc.
    PreprocRow row;
    // The same-index cache: the output samples of the last index looked up.
    // It survives from one row to the next.
    std::uint16_t cached_index;
    std::uint16_t cached_samples[3];
    std::int32_t cache_valid;
};

// Checks the parameters and returns the object's size (0 when a parameter is
// out of range). With out non-null, zeroes that many bytes of out, builds the
// object there and returns the size again. curve is null or points to a
// pointer to a curve of 4096 levels, which may itself be null.
std::uint32_t hbc2_create_preproc(std::int8_t balance1, std::int8_t balance2, std::uint8_t reserved,
                                  std::int8_t contrast, std::int8_t gamma, std::int8_t highlight,
                                  std::int8_t shadow, const std::uint16_t* const* curve,
                                  std::uint32_t flags, void* out) noexcept;

// Selects the pixel format: 0 RGB, 1 BGR, 2 BGRx, 3 xRGB with three output
// samples (the x sample is left as it is), 10 to 13 the same inputs with one
// grey sample out; any other value works as 0.
void hbc_start_preproc(PreprocObject* obj, std::uint32_t format) noexcept;

// Transforms count pixels from in to out. Returns 1.
std::int32_t hbc_xform_preproc(PreprocObject* obj, const void* in, std::uint32_t count,
                               void* out) noexcept;

void hbc_end_preproc(PreprocObject* obj) noexcept;

std::uint32_t hbc2_get_preproc_flags(const PreprocObject* obj) noexcept;

// Clears the combined-tables bit, which this engine does not use, in place and
// returns the result.
std::uint32_t hbc2_fix_preproc_flags(std::uint32_t* flags) noexcept;
