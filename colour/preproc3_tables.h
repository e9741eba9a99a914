#pragma once

#include "colour/preproc3.h"

#include <cstdint>

// Builders of the colour engine's stage tables. A table has n entries (the
// levels the stage reads) with values 0..m (the levels it produces).
namespace preproc3_tables {

// The saturation matrix for value v mapping 0..input_max to 0..output_max.
Preproc3Saturation saturation_matrix(int value, int input_max, int output_max) noexcept;

void fill_brightness(std::uint16_t* table, int n, int m, int value) noexcept;
void fill_contrast(std::uint16_t* table, int n, int m, int value) noexcept;

// Per-channel gains of the white point of the temperature for value v
// (6500 - 50 v kelvin) against 6500 K.
struct TemperatureGains {
    double channel[3];
};
TemperatureGains temperature_gains(int value) noexcept;
void fill_temperature(std::uint16_t* table, int n, int m, double gain) noexcept;

void fill_midtone(std::uint16_t* table, int n, int m, int value) noexcept;

// curve: 4096 levels of 0..65535, or null for the straight line.
void fill_user_curve(std::uint16_t* table, int n, int m, const std::uint16_t* curve) noexcept;

} // namespace preproc3_tables
