/*
 * Classifies the data of a configure-image-data command as colour, grey or 1-bit rows by its
 * length: 6 bytes go to the short-form check, 10 bytes to the long-form check, and any other
 * length fails. Each check writes format only when it succeeds. On failure the format the caller
 * passed is left as it was, and error names the offending length, bytes or values.
 */
#include "tools/jobcheck/decoder/image_format.h"

#include "tools/jobcheck/decoder/text_format.h"

#include <algorithm>
#include <array>

namespace jobcheck {

namespace {

constexpr std::array<std::uint8_t, 10> one_bit_form{0x05, 0x01, 0, 0, 0, 0, 0x01, 0, 0, 0};
constexpr std::array<std::uint8_t, 6> index_form_head{0x02, 0x01, 0, 0, 0, 0};
constexpr std::uint8_t grey_index_bits = 8;

// Callers pass exactly 6 bytes, so indexes 0 to 5 are in range. Byte 1 is not looked at, so any
// value there passes.
bool read_short_form(std::span<const std::uint8_t> data, RasterFormat& format, std::string& error) {
    const std::uint8_t mode = data[0];
    if (mode != 2 && mode != 18) {
        error = format_text("image mode %u in the 6-byte form, which carries mode 2 or 18", mode);
        return false;
    }
    if (data[2] != 0) {
        error = format_text("index byte %u in the 6-byte form; it is 0", data[2]);
        return false;
    }
    if (data[3] != 8 || data[4] != 8 || data[5] != 8) {
        error = format_text("component sizes %u, %u, %u; colour rows have 8, 8, 8", data[3],
                            data[4], data[5]);
        return false;
    }
    format = RasterFormat::colour;
    return true;
}

bool read_long_form(std::span<const std::uint8_t> data, RasterFormat& format, std::string& error) {
    // data holds 10 bytes, the size of one_bit_form, so std::equal compares the whole span. A
    // match decides 1-bit rows before the index-form test runs.
    if (std::equal(data.begin(), data.end(), one_bit_form.begin())) {
        format = RasterFormat::one_bit;
        return true;
    }
    // The first six bytes must equal the index-form head and bytes 7 to 9 must be zero. Byte 6 is
    // left free here so that a wrong bit count gets its own message below.
    const bool index_form =
        std::equal(index_form_head.begin(), index_form_head.end(), data.begin()) && data[7] == 0 &&
        data[8] == 0 && data[9] == 0;
    if (!index_form) {
        error = "10-byte form " + hex_bytes(data) +
                " is neither the index form (02 01 00 00 00 00 nn 00 00 00) nor the 1-bit "
                "form (" +
                hex_bytes(one_bit_form) + ")";
        return false;
    }
    if (data[6] != grey_index_bits) {
        error = format_text("index form with %u index bits; grey rows have %u", data[6],
                            grey_index_bits);
        return false;
    }
    format = RasterFormat::grey;
    return true;
}

} // namespace

bool read_image_format(std::span<const std::uint8_t> data, RasterFormat& format,
                       std::string& error) {
    if (data.size() == 6) {
        return read_short_form(data, format, error);
    }
    if (data.size() == 10) {
        return read_long_form(data, format, error);
    }
    // For example, 7 bytes of data give "7 bytes of image format; the forms have 6 or 10".
    error = format_text("%zu bytes of image format; the forms have 6 or 10", data.size());
    return false;
}

const char* raster_format_name(RasterFormat format) {
    switch (format) {
    case RasterFormat::colour:
        return "colour";
    case RasterFormat::grey:
        return "grey";
    case RasterFormat::one_bit:
        return "1-bit";
    }
    return "";
}

} // namespace jobcheck
