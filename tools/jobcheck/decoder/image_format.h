#pragma once

#include "tools/jobcheck/decoder/command_stream.h"

#include <cstdint>
#include <span>
#include <string>

namespace jobcheck {

// Reads the data of a configure-image-data command: the 6-byte form (mode 2
// or 18, an encoding byte, index byte 0, three component sizes, 8 each for
// colour rows), the 10-byte index form (02 01 00 00 00 00, index bits 8 for
// grey rows, 00 00 00) or the 10-byte form of 1-bit rows
// (05 01 00 00 00 00 01 00 00 00).
bool read_image_format(std::span<const std::uint8_t> data, RasterFormat& format,
                       std::string& error);

const char* raster_format_name(RasterFormat format);

} // namespace jobcheck
