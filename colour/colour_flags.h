#pragma once

#include <cstdint>

// The flags word shared by the colour conversion object and both tone
// preprocessing engines. The media database's conversion and preprocessing
// hints are such words and are passed on unchanged.
namespace colour_flags {

inline constexpr std::uint32_t input_16_bit = 1u << 0;
inline constexpr std::uint32_t output_16_bit = 1u << 1;
inline constexpr std::uint32_t precision_14_bit = 1u << 2;
inline constexpr std::uint32_t combined_tables = 1u << 3;
inline constexpr std::uint32_t inverted_one_channel = 1u << 4;

} // namespace colour_flags
