#pragma once

#include "colour/csc1_reduction.h"

#include <cstdint>
#include <cstring>

// Where the red, green and blue samples of a pixel lie in each layout. Input
// and output share the layout; the fourth sample of BGRx and xRGB is ignored
// on input and left untouched on output.
template <std::uint32_t Layout> struct Csc1Layout {
    static constexpr unsigned samples = 3;
    static constexpr unsigned position[3] = {0, 1, 2};
};
template <> struct Csc1Layout<1> {
    static constexpr unsigned samples = 3;
    static constexpr unsigned position[3] = {2, 1, 0};
};
template <> struct Csc1Layout<2> {
    static constexpr unsigned samples = 4;
    static constexpr unsigned position[3] = {2, 1, 0};
};
template <> struct Csc1Layout<3> {
    static constexpr unsigned samples = 4;
    static constexpr unsigned position[3] = {1, 2, 3};
};

// Rows come from the caller as plain bytes; 16-bit samples are in native byte
// order but need not be aligned.
template <typename Sample> Sample csc1_load(const void* row, std::size_t index) noexcept {
    Sample value;
    std::memcpy(&value, static_cast<const unsigned char*>(row) + index * sizeof(Sample),
                sizeof value);
    return value;
}

template <typename Sample> void csc1_store(void* row, std::size_t index, Sample value) noexcept {
    std::memcpy(static_cast<unsigned char*>(row) + index * sizeof(Sample), &value, sizeof value);
}

// Reads pixel i in the layout and reduces its samples to the working precision.
template <typename In, bool Precision14, std::uint32_t Layout>
void csc1_read_pixel(const void* in, std::size_t i, std::uint32_t (&c)[3]) noexcept {
    using L = Csc1Layout<Layout>;
    for (unsigned a = 0; a < 3; ++a) {
        c[a] = csc1_sample_to_working<In, Precision14>(
            csc1_load<In>(in, i * L::samples + L::position[a]));
    }
}

// Writes three working values as pixel i in the layout.
template <typename Out, bool Precision14, std::uint32_t Layout>
void csc1_write_pixel(void* out, std::size_t i, std::uint32_t r0, std::uint32_t r1,
                      std::uint32_t r2) noexcept {
    using L = Csc1Layout<Layout>;
    const std::size_t base = i * L::samples;
    csc1_store<Out>(out, base + L::position[0], csc1_working_to_sample<Out, Precision14>(r0));
    csc1_store<Out>(out, base + L::position[1], csc1_working_to_sample<Out, Precision14>(r1));
    csc1_store<Out>(out, base + L::position[2], csc1_working_to_sample<Out, Precision14>(r2));
}

// Writes three samples that are already in the output width.
template <typename Out, std::uint32_t Layout>
void csc1_write_samples(void* out, std::size_t i, const std::uint16_t (&samples)[3]) noexcept {
    using L = Csc1Layout<Layout>;
    const std::size_t base = i * L::samples;
    for (unsigned a = 0; a < 3; ++a) {
        csc1_store<Out>(out, base + L::position[a], static_cast<Out>(samples[a]));
    }
}
