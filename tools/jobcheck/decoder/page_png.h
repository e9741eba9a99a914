#pragma once

#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/output_files/held_folder.h"

#include <string>

namespace jobcheck {

// Writes the page of a decoded stream as a PNG picture, one pixel per device
// dot, with the page's resolution: colour pages as RGB, grey pages as grey,
// 1-bit pages black (ink) on white; skipped rows are white. The page must
// have at most 1,000,000 pixels each way and 4 GiB of pixel data, of which
// at most 1 GiB in skipped rows. A blank page (no rows, or rows of no
// bytes) is white paper: a 1-bit grey picture of the paper the job-language
// header names, at the page's resolution (round(mm x dpi / 25.4) dots each
// way), within the same bounds, the 1 GiB one on its 1-bit bytes; a blank
// page whose paper or resolution gives no size is refused, saying why. The
// file is written whole or not at all (output_files::WholeFile).
bool write_page_png(const DecodedStream& stream, const std::string& path, std::string& error);

// The same for the file of the name in a folder held open.
bool write_page_png(const DecodedStream& stream, const output_files::HeldFolder& folder,
                    const std::string& name, std::string& error);

} // namespace jobcheck
