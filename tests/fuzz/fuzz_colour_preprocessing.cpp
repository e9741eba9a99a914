// Creates a colour preprocessing object from arbitrary parameters and user
// curves, then transforms a short row in every pixel layout. Bytes 0 to 5 are
// the three mid-tone values (big-endian 16-bit), byte 6 says which arguments
// are given (bit 0 the mid-tone values, bit 1 the curves array, bits 2 to 5
// curves 0 to 3), bytes 7 to 10 saturation, contrast, brightness and
// temperature, byte 11 the flags word (bits 0 to 4); the curves are made from
// the bytes after that. The parameter check must agree with the size query;
// out-of-range parameters must give 0 and write nothing; a build gives at
// most the queried size, and the rows must keep the checks of row_checks.h.
#include "colour/preproc3.h"
#include "tests/fuzz/row_checks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t row_pixels = 9;
constexpr std::size_t curve_levels = 4096;
constexpr std::size_t parameter_bytes = 12;

// Layout 2 is BGRx, 3 and above xRGB.
fuzz_rows::PixelShape shape_of(std::uint8_t layout, std::uint32_t flags) {
    const fuzz_rows::Samples samples = layout == 2  ? fuzz_rows::Samples::x_last
                                       : layout > 2 ? fuzz_rows::Samples::x_first
                                                    : fuzz_rows::Samples::three;
    return fuzz_rows::pixel_shape(samples, (flags & 1) != 0 ? 2 : 1, (flags & 2) != 0 ? 2 : 1,
                                  false, fuzz_rows::XSample::zero);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < parameter_bytes) {
        return 0;
    }
    const std::int16_t midtone[3] = {static_cast<std::int16_t>(data[0] << 8 | data[1]),
                                     static_cast<std::int16_t>(data[2] << 8 | data[3]),
                                     static_cast<std::int16_t>(data[4] << 8 | data[5])};
    const std::uint8_t given = data[6];
    const auto parameter = [data](int i) { return static_cast<std::int8_t>(data[i]); };
    const std::uint32_t flags = data[11] & 0x1F;

    // Curve k takes every fourth level from the bytes after the parameters.
    std::array<std::vector<std::uint16_t>, 4> levels;
    const std::uint16_t* curves[4] = {};
    const std::size_t rest = size - parameter_bytes;
    for (std::size_t k = 0; k < 4; ++k) {
        levels[k].assign(curve_levels, static_cast<std::uint16_t>(k * 0x4000));
        for (std::size_t j = 0; j < curve_levels && rest != 0; ++j) {
            const std::size_t at = (4 * j + k) % rest;
            levels[k][j] = static_cast<std::uint16_t>(data[parameter_bytes + at] * 257 + j);
        }
        curves[k] = (given >> (2 + k) & 1) != 0 ? levels[k].data() : nullptr;
    }
    const std::int16_t* midtone_argument = (given & 1) != 0 ? midtone : nullptr;
    const std::uint16_t* const* curves_argument = (given & 2) != 0 ? curves : nullptr;
    const auto create = [&](void* out) {
        return hbc2_create_preproc3(midtone_argument, curves_argument, parameter(7), parameter(8),
                                    parameter(9), parameter(10), flags, out);
    };

    const std::uint32_t object_size = create(nullptr);
    const std::int16_t* checked_midtone = midtone_argument;
    const std::uint16_t* const* checked_curves = curves_argument;
    const std::int32_t check = hbc2_check_preproc3_params(
        &checked_midtone, &checked_curves, parameter(7), parameter(8), parameter(9), parameter(10));
    fuzz_rows::require((check == 0) == (object_size != 0));
    if (object_size == 0) {
        fuzz_rows::check_refused(create);
        return 0;
    }
    const auto memory = std::make_unique<std::uint8_t[]>(object_size);
    const std::uint32_t used = create(memory.get());
    fuzz_rows::require(used != 0 && used <= object_size);
    auto* object = reinterpret_cast<Preproc3Object*>(memory.get());
    const std::uint8_t mask[2] = {static_cast<std::uint8_t>(given ^ 0xA6), data[11]};
    for (const std::uint8_t layout : {0, 1, 2, 3, 9}) {
        hbc_start_preproc3(object, layout);
        const fuzz_rows::PixelShape shape = shape_of(layout, flags);
        const std::vector<std::uint8_t> row = fuzz_rows::sample_row(
            data + parameter_bytes, size - parameter_bytes, row_pixels, shape.in_bytes);
        fuzz_rows::check_row(
            [object](const std::uint8_t* pixels, const std::uint8_t* skip, std::uint32_t count,
                     std::uint8_t* out) {
                fuzz_rows::require(hbc_xform_preproc3(object, pixels, skip, count, out) == 1);
            },
            row, row_pixels, shape, mask);
    }
    hbc_end_preproc3(object);
    return 0;
}
