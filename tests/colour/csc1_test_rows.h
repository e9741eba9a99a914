#pragma once

#include "colour/csc1_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Converts a row given as plain sample values, packed as 8- or 16-bit samples
// by the object's input and output widths; the output buffer starts filled
// with fill, so samples the kernel leaves alone keep it.
inline std::vector<std::uint32_t>
csc1_convert_samples(Csc1Object* object, bool wide_in, bool wide_out,
                     const std::vector<std::uint32_t>& in, const std::uint8_t* mask,
                     std::uint32_t count, std::size_t out_samples, std::uint32_t fill = 0) {
    std::vector<std::uint8_t> in8(in.begin(), in.end());
    std::vector<std::uint16_t> in16(in.begin(), in.end());
    std::vector<std::uint8_t> out8(out_samples, static_cast<std::uint8_t>(fill));
    std::vector<std::uint16_t> out16(out_samples, static_cast<std::uint16_t>(fill));
    const void* source = wide_in ? static_cast<const void*>(in16.data()) : in8.data();
    void* target = wide_out ? static_cast<void*>(out16.data()) : out8.data();
    EXPECT_EQ(hbc2_xform_csc1(object, source, mask, count, target), 1);
    return wide_out ? std::vector<std::uint32_t>(out16.begin(), out16.end())
                    : std::vector<std::uint32_t>(out8.begin(), out8.end());
}

struct Csc1Depth {
    const char* name;
    std::uint32_t flags;
    bool wide_in;
    bool wide_out;
};

// The five depth combinations of the 3-D kernels: input width, working
// precision, output width.
inline constexpr Csc1Depth csc1_depths[] = {
    {"8/8/8", 0, false, false},  {"8/14/8", 4, false, false}, {"8/14/16", 6, false, true},
    {"16/14/8", 5, true, false}, {"16/14/16", 7, true, true},
};
