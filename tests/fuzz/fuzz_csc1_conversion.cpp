// Builds a conversion object from arbitrary bytes and converts a short row
// through it in every pixel layout. The first byte gives the flags word (bits
// 0 to 4); the second chooses between the rest taken as a whole table and the
// rest taken as the grid data of a table whose header and rising node
// positions are made here (N from 2 to 17, any grid encoding), which reaches
// the grid decoders and the kernels at once. Creation must give 0 or the
// queried size; the rows must keep the checks of row_checks.h.
#include "colour/csc1_conversion.h"
#include "tests/fuzz/row_checks.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t largest_object = 8u << 20;
constexpr std::size_t row_pixels = 9;

void append_be16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// "csc1", version "0011", three inputs and outputs, N evenly spaced node
// positions on each axis, then the grid bytes as given.
std::vector<std::uint8_t> table_around(std::uint8_t choice, const std::uint8_t* grid,
                                       std::size_t grid_size) {
    static constexpr std::uint8_t encodings[] = {0, 1, 2, 3, 7};
    const unsigned n = 2 + (choice >> 1) % 16;
    std::vector<std::uint8_t> table = {'c', 's', 'c', '1', '0', '0', '1', '1', 3, 3};
    table.push_back(static_cast<std::uint8_t>(n));
    table.push_back(encodings[(choice >> 5) % 5]);
    for (int axis = 0; axis < 3; ++axis) {
        for (unsigned i = 0; i < n; ++i) {
            append_be16(table, 65535 * i / (n - 1));
        }
    }
    table.insert(table.end(), grid, grid + grid_size);
    return table;
}

fuzz_rows::PixelShape shape_of(std::uint32_t layout, std::uint32_t flags, std::uint32_t channels) {
    const fuzz_rows::Samples samples = layout == csc1_layout::bgrx   ? fuzz_rows::Samples::x_last
                                       : layout == csc1_layout::xrgb ? fuzz_rows::Samples::x_first
                                                                     : fuzz_rows::Samples::three;
    return fuzz_rows::pixel_shape(samples, (flags & 1) != 0 ? 2 : 1, (flags & 2) != 0 ? 2 : 1,
                                  channels == 1, fuzz_rows::XSample::untouched);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Bit 4 of the flags word inverts the one-channel types; bit 3 is cleared.
    const std::uint32_t requested_flags = data[0] & 0x1F;
    std::vector<std::uint8_t> table = (data[1] & 1) != 0
                                          ? std::vector<std::uint8_t>(data + 2, data + size)
                                          : table_around(data[1], data + 2, size - 2);
    const TableBuffer in{static_cast<std::uint32_t>(table.size()), table.data()};
    const std::uint32_t object_size = hbc2_create_csc1(&in, requested_flags, nullptr);
    if (object_size == 0 || object_size > largest_object) {
        return 0;
    }
    const auto memory = std::make_unique<std::uint8_t[]>(object_size);
    const std::uint32_t built = hbc2_create_csc1(&in, requested_flags, memory.get());
    fuzz_rows::require(built == 0 || built == object_size);
    if (built == 0) {
        return 0;
    }
    auto* object = reinterpret_cast<Csc1Object*>(memory.get());
    const std::uint32_t flags = hbc2_get_csc1_flags(object);
    const std::uint32_t channels = hbc2_get_csc1_output_channels(object);
    fuzz_rows::require(channels == 1 || channels == 3);
    const std::uint8_t mask[2] = {static_cast<std::uint8_t>(data[0] ^ 0x5A), data[1]};
    for (std::uint32_t layout = 0; layout <= 4; ++layout) {
        hbc2_start_csc1(object, layout);
        const fuzz_rows::PixelShape shape = shape_of(layout, flags, channels);
        const std::vector<std::uint8_t> row =
            fuzz_rows::sample_row(data + 2, size - 2, row_pixels, shape.in_bytes);
        fuzz_rows::check_row(
            [object](const std::uint8_t* pixels, const std::uint8_t* skip, std::uint32_t count,
                     std::uint8_t* out) {
                fuzz_rows::require(hbc2_xform_csc1(object, pixels, skip, count, out) == 1);
            },
            row, row_pixels, shape, mask);
    }
    hbc2_end_csc1(object);
    return 0;
}
