#pragma once

#include <cstdint>
#include <vector>

// Synthetic pixel rows for the tone preprocessing engines: canonical pixel
// lists and their layout in memory (0 RGB, 1 BGR, 2 BGRx, 3 xRGB).
namespace preproc_rows {

struct Pixel {
    std::uint16_t r;
    std::uint16_t g;
    std::uint16_t b;
    bool operator==(const Pixel&) const = default;
};

int samples_per_pixel(int layout);

// Lays pixels out in the layout; every x sample gets the value x.
template <typename Sample>
std::vector<Sample> make_row(int layout, const std::vector<Pixel>& pixels, Sample x = 0);

// Reads count pixels of the layout back into (r, g, b).
template <typename Sample>
std::vector<Pixel> read_row(int layout, const std::vector<Sample>& row, std::size_t count);

// The x sample of every pixel of a four-sample layout.
template <typename Sample>
std::vector<Sample> x_samples(int layout, const std::vector<Sample>& row, std::size_t count);

// Every channel scaled from 8-bit to 16-bit levels (v * 257).
std::vector<Pixel> widened(const std::vector<Pixel>& pixels);

std::vector<Pixel> uniform(std::size_t count, Pixel pixel);
// Black to white along the row, in each channel at a different pace.
std::vector<Pixel> gradient(std::size_t count);
// Independent random 8-bit samples (seeded, repeatable).
std::vector<Pixel> noise(std::size_t count, unsigned seed);
// Runs of 1 to 64 equal pixels of random colours, on a white background.
std::vector<Pixel> runs(std::size_t count, unsigned seed);
// Smooth 8-bit colour fields with fine grain, as in a scanned photograph:
// neighbours are close but rarely equal.
std::vector<Pixel> photo_like(std::size_t count, unsigned seed);

// 4096-level curves: the straight line and its inverse.
std::vector<std::uint16_t> identity_curve();
std::vector<std::uint16_t> inverse_curve();

} // namespace preproc_rows
