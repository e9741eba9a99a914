// Creates a grey preprocessing object from arbitrary parameters and a user
// curve, then transforms a short row in every pixel format. Bytes 0 to 6 are
// the parameters as the creator takes them (balance 1 and 2, reserved,
// contrast, gamma, highlight, shadow), byte 7 the flags word (bits 0 to 4),
// byte 8 the curve argument (none, a null curve, or a curve of 4096 levels
// made from the bytes after it). Out-of-range parameters must give 0 from
// both calls and write nothing; otherwise the build gives the queried size,
// and the rows must keep the checks of row_checks.h.
#include "colour/preproc_grey.h"
#include "tests/fuzz/row_checks.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t row_pixels = 9;
constexpr std::size_t curve_levels = 4096;
constexpr std::size_t parameter_bytes = 9;

// Formats 0 to 3 write three samples, 10 to 13 (the same layouts) one.
fuzz_rows::PixelShape shape_of(std::uint32_t format, std::uint32_t flags) {
    const bool one_channel = format >= 10 && format <= 13;
    const std::uint32_t layout = one_channel ? format - 10 : format;
    const fuzz_rows::Samples samples = layout == 2   ? fuzz_rows::Samples::x_last
                                       : layout == 3 ? fuzz_rows::Samples::x_first
                                                     : fuzz_rows::Samples::three;
    return fuzz_rows::pixel_shape(samples, (flags & 1) != 0 ? 2 : 1, (flags & 2) != 0 ? 2 : 1,
                                  one_channel, fuzz_rows::XSample::untouched);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < parameter_bytes) {
        return 0;
    }
    const auto parameter = [data](int i) { return static_cast<std::int8_t>(data[i]); };
    const std::uint32_t flags = data[7] & 0x1F;
    std::vector<std::uint16_t> levels(curve_levels, 0);
    for (std::size_t j = 0; j + 1 < size - parameter_bytes && j / 2 < curve_levels; j += 2) {
        levels[j / 2] = static_cast<std::uint16_t>(data[parameter_bytes + j] << 8 |
                                                   data[parameter_bytes + j + 1]);
    }
    const std::uint16_t* curve = data[8] % 3 == 2 ? levels.data() : nullptr;
    const std::uint16_t* const* curve_argument = data[8] % 3 == 0 ? nullptr : &curve;
    const auto create = [&](void* out) {
        return hbc2_create_preproc(parameter(0), parameter(1), data[2], parameter(3), parameter(4),
                                   parameter(5), parameter(6), curve_argument, flags, out);
    };

    const std::uint32_t object_size = create(nullptr);
    if (object_size == 0) {
        fuzz_rows::check_refused(create);
        return 0;
    }
    const auto memory = std::make_unique<std::uint8_t[]>(object_size);
    fuzz_rows::require(create(memory.get()) == object_size);
    auto* object = reinterpret_cast<PreprocObject*>(memory.get());
    fuzz_rows::require(hbc2_get_preproc_flags(object) == (flags & ~8u));
    for (const std::uint32_t format : {0u, 1u, 2u, 3u, 10u, 11u, 12u, 13u, 7u}) {
        hbc_start_preproc(object, format);
        const fuzz_rows::PixelShape shape = shape_of(format, flags);
        const std::vector<std::uint8_t> row = fuzz_rows::sample_row(
            data + parameter_bytes, size - parameter_bytes, row_pixels, shape.in_bytes);
        fuzz_rows::check_row(
            [object](const std::uint8_t* pixels, const std::uint8_t*, std::uint32_t count,
                     std::uint8_t* out) {
                fuzz_rows::require(hbc_xform_preproc(object, pixels, count, out) == 1);
            },
            row, row_pixels, shape, nullptr);
    }
    hbc_end_preproc(object);
    return 0;
}
