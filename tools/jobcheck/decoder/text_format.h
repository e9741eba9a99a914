#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jobcheck {

// printf-style formatting into a string, for the checker's messages and dump.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bytes shown as text between double quotes: printable ASCII as it stands,
// every other byte (and the quote and backslash) as \xNN.
std::string quoted_bytes(std::span<const std::uint8_t> bytes);

// Bytes as two-digit hexadecimal numbers separated by blanks.
std::string hex_bytes(std::span<const std::uint8_t> bytes);

} // namespace jobcheck
