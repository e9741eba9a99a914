#pragma once

#include <cstdint>

// Builders of the grey engine's lookup tables. Each fills n entries with
// values 0..n-1 from a curve y(t), t = i / (n - 1), as trunc((n-1) y + 0.5).
namespace preproc_grey_tables {

void fill_gamma(std::uint16_t* table, int n, int value) noexcept;
void fill_contrast(std::uint16_t* table, int n, int value) noexcept;
void fill_highlight(std::uint16_t* table, int n, int value) noexcept;
void fill_shadow(std::uint16_t* table, int n, int value) noexcept;
// curve: 4096 levels 0..65535, interpolated linearly.
void fill_user_curve(std::uint16_t* table, int n, const std::uint16_t* curve) noexcept;
// The three tables that tint the grey towards the balance target.
void fill_balance(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, int n,
                  int balance1, int balance2) noexcept;

} // namespace preproc_grey_tables
