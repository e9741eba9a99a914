/*
 * Generates seeded rows of 8-bit RGB samples for each Csc1RowKind and derives 16-bit rows from
 * them. Every row starts all white (255), so the white kind needs no work and the cad kind only
 * paints its runs. The gradient and photo kinds share one triangle-wave ramp per channel, and
 * photo adds uniform noise of -3..+3. Each call builds its own mt19937 from the seed, so equal
 * arguments give equal rows.
 */
#include "tests/support/colour/csc1_row_patterns.h"

#include <algorithm>
#include <random>

namespace {

std::uint8_t ramp(std::uint32_t i, std::uint32_t pixels, unsigned channel) {
    // Channel c runs one triangle wave every 2 * pixels / (c + 2) pixels, rising to 255 and
    // falling back. The max with 1 keeps short rows from dividing by zero. Example: pixels 1000,
    // channel 0 gives period 500; then i = 750 gives phase 382 and sample 128.
    const std::uint32_t period = std::max<std::uint32_t>(pixels / (channel + 2), 1);
    const std::uint32_t phase = (i * 255 / period) % 510;
    return static_cast<std::uint8_t>(phase <= 255 ? phase : 510 - phase);
}

} // namespace

std::vector<std::uint8_t> csc1_make_row(Csc1RowKind kind, std::uint32_t pixels,
                                        std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(pixels), 255);
    switch (kind) {
    case Csc1RowKind::white:
        break;
    case Csc1RowKind::cad: {
        static constexpr std::uint8_t inks[][3] = {{0, 0, 0},   {255, 0, 0},     {0, 0, 255},
                                                   {0, 128, 0}, {128, 128, 128}, {255, 200, 0}};
        // White gaps of 242 pixels on average between runs of 2..13 pixels of
        // one ink: about 3% of the row is inked.
        for (auto i = static_cast<std::uint32_t>(1 + random() % 484); i < pixels;
             i += static_cast<std::uint32_t>(1 + random() % 484)) {
            // A run is cut at the row end. The inner loop moves i past the run, and the next gap
            // is added from there.
            const std::uint32_t end = std::min<std::uint32_t>(pixels, i + 2 + random() % 12);
            const auto& ink = inks[random() % 6];
            for (; i < end; ++i) {
                std::copy(ink, ink + 3, row.begin() + 3 * static_cast<std::ptrdiff_t>(i));
            }
        }
        break;
    }
    case Csc1RowKind::gradient:
    case Csc1RowKind::photo:
        for (std::uint32_t i = 0; i < pixels; ++i) {
            for (unsigned c = 0; c < 3; ++c) {
                int v = ramp(i, pixels, c);
                if (kind == Csc1RowKind::photo) {
                    v = std::clamp(v + static_cast<int>(random() % 7) - 3, 0, 255);
                }
                row[3 * static_cast<std::size_t>(i) + c] = static_cast<std::uint8_t>(v);
            }
        }
        break;
    case Csc1RowKind::random:
        for (auto& v : row) {
            v = static_cast<std::uint8_t>(random());
        }
        break;
    }
    return row;
}

std::vector<std::uint16_t> csc1_widen_row(const std::vector<std::uint8_t>& row,
                                          std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint16_t> wide(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Noise is drawn for every sample, white ones included, so each sample's noise does not
        // depend on which samples are white.
        const std::uint32_t noise = random() & 0xFF;
        // Full-scale 255 becomes 0xFFFF. Any other sample goes in the top byte with a random low
        // byte, so 254 lands somewhere in 0xFE00..0xFEFF.
        wide[i] = static_cast<std::uint16_t>(row[i] == 255 ? 0xFFFF : row[i] << 8 | noise);
    }
    return wide;
}
