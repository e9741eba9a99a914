/*
 * Lays out pixel rows in four memory layouts, reads them back, and supplies pixel lists and tone
 * curves for tests. order_of gives each layout's sample index for r, g, b and the extra x sample,
 * with -1 when there is no x. make_row, read_row and x_samples all index through order_of, so they
 * always agree, and an unknown layout number falls back to RGB. Every generator seeds its own
 * mt19937, so a given seed always gives the same row.
 */
#include "tests/support/colour/preproc_rows.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace preproc_rows {
namespace {

struct Order {
    int r;
    int g;
    int b;
    int x;
};

Order order_of(int layout) {
    switch (layout) {
    case 1:
        // Layouts 1 and 2 reverse the colour order and layout 2 puts x last; layout 3 puts x
        // first, then R, G and B.
        return {2, 1, 0, -1};
    case 2:
        return {2, 1, 0, 3};
    case 3:
        return {1, 2, 3, 0};
    default:
        return {0, 1, 2, -1};
    }
}

} // namespace

int samples_per_pixel(int layout) {
    // This must agree with order_of, where layouts 2 and 3 are the only ones with an x sample.
    return layout == 2 || layout == 3 ? 4 : 3;
}

template <typename Sample>
std::vector<Sample> make_row(int layout, const std::vector<Pixel>& pixels, Sample x) {
    const Order o = order_of(layout);
    const int size = samples_per_pixel(layout);
    std::vector<Sample> row(pixels.size() * static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        Sample* pixel = row.data() + i * static_cast<std::size_t>(size);
        // Values are cast to Sample, so with 8-bit samples a 16-bit level keeps only its low byte.
        pixel[o.r] = static_cast<Sample>(pixels[i].r);
        pixel[o.g] = static_cast<Sample>(pixels[i].g);
        pixel[o.b] = static_cast<Sample>(pixels[i].b);
        if (o.x >= 0) {
            pixel[o.x] = x;
        }
    }
    return row;
}

template <typename Sample>
std::vector<Pixel> read_row(int layout, const std::vector<Sample>& row, std::size_t count) {
    const Order o = order_of(layout);
    const int size = samples_per_pixel(layout);
    // The row must hold at least count pixels; any x samples are skipped.
    std::vector<Pixel> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Sample* pixel = row.data() + i * static_cast<std::size_t>(size);
        pixels[i] = {pixel[o.r], pixel[o.g], pixel[o.b]};
    }
    return pixels;
}

template <typename Sample>
std::vector<Sample> x_samples(int layout, const std::vector<Sample>& row, std::size_t count) {
    const Order o = order_of(layout);
    std::vector<Sample> xs;
    // Layouts without x give an empty list. The fixed stride of 4 holds because only four-sample
    // layouts have an x.
    for (std::size_t i = 0; i < count && o.x >= 0; ++i) {
        xs.push_back(row[i * 4 + static_cast<std::size_t>(o.x)]);
    }
    return xs;
}

// These explicit instantiations for 8-bit and 16-bit samples are the only forms callers can link
// against, since the template bodies are only in this source.
template std::vector<std::uint8_t> make_row(int, const std::vector<Pixel>&, std::uint8_t);
template std::vector<std::uint16_t> make_row(int, const std::vector<Pixel>&, std::uint16_t);
template std::vector<Pixel> read_row(int, const std::vector<std::uint8_t>&, std::size_t);
template std::vector<Pixel> read_row(int, const std::vector<std::uint16_t>&, std::size_t);
template std::vector<std::uint8_t> x_samples(int, const std::vector<std::uint8_t>&, std::size_t);
template std::vector<std::uint16_t> x_samples(int, const std::vector<std::uint16_t>&, std::size_t);

std::vector<Pixel> widened(const std::vector<Pixel>& pixels) {
    std::vector<Pixel> wide(pixels.size());
    std::transform(pixels.begin(), pixels.end(), wide.begin(), [](Pixel p) {
        // Multiplying by 257 repeats the byte in both halves: 255 gives 65535 and 128 gives 32896.
        return Pixel{static_cast<std::uint16_t>(p.r * 257), static_cast<std::uint16_t>(p.g * 257),
                     static_cast<std::uint16_t>(p.b * 257)};
    });
    return wide;
}

std::vector<Pixel> uniform(std::size_t count, Pixel pixel) {
    return std::vector<Pixel>(count, pixel);
}

std::vector<Pixel> gradient(std::size_t count) {
    std::vector<Pixel> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // level covers 0..255 whatever count is. With count 512, pixel 300 has level 150, green
        // 450 % 256 = 194 and blue 105.
        const std::size_t level = i * 256 / count;
        pixels[i] = {static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(level * 3 % 256),
                     static_cast<std::uint16_t>(255 - level)};
    }
    return pixels;
}

std::vector<Pixel> noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, 255);
    std::vector<Pixel> pixels(count);
    for (Pixel& p : pixels) {
        p = {static_cast<std::uint16_t>(sample(random)), static_cast<std::uint16_t>(sample(random)),
             static_cast<std::uint16_t>(sample(random))};
    }
    return pixels;
}

std::vector<Pixel> runs(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, 255);
    std::uniform_int_distribution<std::size_t> length(1, 64);
    std::vector<Pixel> pixels(count, Pixel{255, 255, 255});
    for (std::size_t i = 0; i < count;) {
        // The last run is cut to fit. A coin flip per run chooses white or a random colour, so two
        // white runs can sit side by side.
        const std::size_t run = std::min(length(random), count - i);
        const bool background = (random() & 1) != 0;
        const Pixel colour = background ? Pixel{255, 255, 255}
                                        : Pixel{static_cast<std::uint16_t>(sample(random)),
                                                static_cast<std::uint16_t>(sample(random)),
                                                static_cast<std::uint16_t>(sample(random))};
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(i), run, colour);
        i += run;
    }
    return pixels;
}

std::vector<Pixel> photo_like(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> grain(0.0, 2.0);
    std::uniform_real_distribution<double> phase(0.0, 6.283185307179586);
    double phases[3][2];
    for (auto& channel : phases) {
        channel[0] = phase(random);
        channel[1] = phase(random);
    }
    std::vector<Pixel> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // position grows by 1 every 400 pixels, so the two sine waves change little between
        // neighbours. The normal grain, with standard deviation 2, still makes neighbours differ,
        // and the sum is rounded and clamped to 0..255.
        const double position = static_cast<double>(i) / 400.0;
        std::uint16_t channel[3];
        for (int c = 0; c < 3; ++c) {
            const double field = 128 + 70 * std::sin(position + phases[c][0]) +
                                 40 * std::sin(3.7 * position + phases[c][1]) + grain(random);
            channel[c] = static_cast<std::uint16_t>(std::clamp(std::lround(field), 0L, 255L));
        }
        pixels[i] = {channel[0], channel[1], channel[2]};
    }
    return pixels;
}

std::vector<std::uint16_t> identity_curve() {
    std::vector<std::uint16_t> curve(4096);
    for (int j = 0; j < 4096; ++j) {
        // Maps the 4096 entries onto 0..65535, rounded to nearest: entry 2048 is 32776 and entry
        // 4095 is 65535.
        curve[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(j * 65535 / 4095.0 + 0.5);
    }
    return curve;
}

std::vector<std::uint16_t> inverse_curve() {
    std::vector<std::uint16_t> curve = identity_curve();
    for (std::uint16_t& level : curve) {
        // Flips each level, so entry 0 becomes 65535 and entry 4095 becomes 0.
        level = static_cast<std::uint16_t>(65535 - level);
    }
    return curve;
}

} // namespace preproc_rows
