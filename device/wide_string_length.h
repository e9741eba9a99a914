#pragma once

#include <cstdint>

// The number of 16-bit units before the terminating 0; 0 for no text.
std::uint32_t wide_string_length(const char16_t* text) noexcept;
