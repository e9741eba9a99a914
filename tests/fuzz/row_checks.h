#pragma once

// Checks shared by the fuzz targets of the colour library's row transforms.
// Every row goes in and out through allocations of exactly its size, so the
// sanitizers see each access beyond a row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz_rows {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// What the output x sample of a 4-sample layout holds after a transform.
enum class XSample { none, untouched, zero };

struct PixelShape {
    std::size_t in_bytes = 0;  // per input pixel
    std::size_t out_bytes = 0; // per output pixel
    std::size_t x_offset = 0;  // of the x sample in an output pixel
    std::size_t x_bytes = 0;   // 0 when there is none
    XSample x_sample = XSample::none;
};

constexpr std::uint8_t output_fill = 0xA5;

// The samples of a pixel layout: R, G and B in some order, or four samples
// with the x sample first or last.
enum class Samples { three, x_last, x_first };

// The shape of pixels of in_width and out_width bytes a sample in a layout;
// a one-channel output writes one sample per pixel whatever the layout.
inline PixelShape pixel_shape(Samples samples, std::size_t in_width, std::size_t out_width,
                              bool one_channel_out, XSample x_sample) {
    const std::size_t count = samples == Samples::three ? 3 : 4;
    PixelShape shape;
    shape.in_bytes = count * in_width;
    if (one_channel_out) {
        shape.out_bytes = out_width;
        return shape;
    }
    shape.out_bytes = count * out_width;
    if (samples != Samples::three) {
        shape.x_offset = samples == Samples::x_last ? 3 * out_width : 0;
        shape.x_bytes = out_width;
        shape.x_sample = x_sample;
    }
    return shape;
}

// transform(in, mask, count, out) over a copy of count pixels of in.
template <typename Transform>
std::vector<std::uint8_t> transform_row(Transform& transform, const std::uint8_t* in,
                                        const std::uint8_t* mask, std::size_t count,
                                        const PixelShape& shape) {
    const std::size_t in_size = count * shape.in_bytes;
    const std::size_t out_size = count * shape.out_bytes;
    const auto input = std::make_unique<std::uint8_t[]>(in_size);
    std::copy_n(in, in_size, input.get());
    const auto output = std::make_unique<std::uint8_t[]>(out_size);
    std::fill_n(output.get(), out_size, output_fill);
    transform(input.get(), mask, static_cast<std::uint32_t>(count), output.get());
    return {output.get(), output.get() + out_size};
}

inline bool is_x_byte(const PixelShape& shape, std::size_t byte) {
    return byte >= shape.x_offset && byte < shape.x_offset + shape.x_bytes;
}

inline bool all_equal(const std::uint8_t* bytes, std::size_t count, std::uint8_t value) {
    return std::all_of(bytes, bytes + count, [value](std::uint8_t b) { return b == value; });
}

// Converts the row whole, then pixel by pixel, then (with mask given) with
// every pixel whose mask bit is set skipped. A pixel's result must not depend
// on its neighbours or on the caches they leave, a skipped pixel's samples
// must be zero, and the x sample must be as the layout says. A count of 0
// must write nothing.
template <typename Transform>
void check_row(Transform transform, const std::vector<std::uint8_t>& in, std::size_t count,
               const PixelShape& shape, const std::uint8_t* mask) {
    require(in.size() >= count * shape.in_bytes);
    const std::vector<std::uint8_t> whole =
        transform_row(transform, in.data(), nullptr, count, shape);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* pixel = whole.data() + k * shape.out_bytes;
        const std::vector<std::uint8_t> alone =
            transform_row(transform, in.data() + k * shape.in_bytes, nullptr, 1, shape);
        require(std::memcmp(alone.data(), pixel, shape.out_bytes) == 0);
        if (shape.x_sample != XSample::none) {
            const std::uint8_t x = shape.x_sample == XSample::zero ? 0 : output_fill;
            require(all_equal(pixel + shape.x_offset, shape.x_bytes, x));
        }
    }
    if (mask != nullptr) {
        const std::vector<std::uint8_t> masked =
            transform_row(transform, in.data(), mask, count, shape);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t start = k * shape.out_bytes;
            const bool skipped = ((mask[k / 8] >> (7 - k % 8)) & 1) != 0;
            for (std::size_t b = 0; b < shape.out_bytes; ++b) {
                const bool x = is_x_byte(shape, b);
                const std::uint8_t got = masked[start + b];
                if (!skipped) {
                    require(got == whole[start + b]);
                } else if (!x || shape.x_sample == XSample::zero) {
                    require(got == 0);
                } else {
                    require(got == output_fill);
                }
            }
        }
    }
    std::uint8_t untouched[1] = {output_fill};
    transform(in.data(), mask, 0, untouched);
    require(untouched[0] == output_fill);
}

// A creator that refused its parameters in the size query (create(nullptr)
// gave 0) must refuse them in the build too and write nothing.
template <typename Create> void check_refused(Create create) {
    std::uint8_t untouched[512];
    std::fill_n(untouched, sizeof untouched, output_fill);
    require(create(untouched) == 0);
    require(all_equal(untouched, sizeof untouched, output_fill));
}

// count pixels of in_bytes each, their samples taken from seed over and over
// (zeros when seed is empty); the first pixel is all 0xFF bytes and the
// third repeats the second.
inline std::vector<std::uint8_t> sample_row(const std::uint8_t* seed, std::size_t seed_size,
                                            std::size_t count, std::size_t in_bytes) {
    std::vector<std::uint8_t> row(count * in_bytes, 0);
    for (std::size_t i = 0; i < row.size() && seed_size != 0; ++i) {
        row[i] = seed[i % seed_size];
    }
    std::fill_n(row.begin(), std::min(in_bytes, row.size()), 0xFF);
    if (count >= 3) {
        std::copy_n(row.begin() + in_bytes, in_bytes, row.begin() + 2 * in_bytes);
    }
    return row;
}

} // namespace fuzz_rows
