#pragma once

#include "tools/jobcheck/decoder/command_stream.h"

#include <string>

namespace jobcheck {

// Writes the page of a decoded stream as a PNG picture, one pixel per device
// dot, with the page's resolution: colour pages as RGB, grey pages as grey,
// 1-bit pages black (ink) on white; skipped rows are white. The page must
// have at least one row, at most 1,000,000 pixels each way and 4 GiB of
// pixel data, of which at most 1 GiB in skipped rows.
bool write_page_png(const DecodedStream& stream, const std::string& path, std::string& error);

} // namespace jobcheck
