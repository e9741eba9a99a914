#pragma once

#include "device/page_kind.h"
#include "job_output/vralg_job_params.h"

#include <cstdint>
#include <cstdio>

// Writes the rows of one page into its command stream: each plane
// PackBits-compressed into the job's line buffer and sent as ESC "*b<n>V"
// (a plane that more planes of the row follow) or ESC "*b<n>W" (the last or
// only plane). Blank rows are counted in the job's pending_skip_rows and
// sent as one ESC "*b<n>Y" just before the next row with ink; blank rows
// after the last inked row are never sent.
class Raster_Row_Emitter {
  public:
    // Sets the job's pending count to 0. print_width is in pixels; on 1-bit
    // pages each pixel is x_repeat bits and each row goes out y_repeat times
    // (a blank row counts y_repeat).
    Raster_Row_Emitter(std::FILE* stream, VRALG_JobParams& job, Page_Kind kind,
                       std::int32_t print_width, std::int32_t x_repeat,
                       std::int32_t y_repeat) noexcept;

    // One row as the reader and the colour objects left it: colour pages send
    // planes 0, 1, 2; grey and 1-bit pages plane 0. False, with nothing of
    // the row written, when the line buffer lacks room for what the planes
    // could take compressed (page end's buffer of W x 8 bytes always has it).
    bool emit_row(bool blank, const std::uint8_t* plane0, const std::uint8_t* plane1,
                  const std::uint8_t* plane2) noexcept;

    // Drops the blank rows at the bottom of the page.
    void end_rows() noexcept;

    // Bytes of each plane that a row sends.
    std::int32_t plane_bytes() const noexcept { return m_plane_bytes; }

  private:
    std::FILE* m_stream;
    VRALG_JobParams& m_job;
    Page_Kind m_kind;
    std::int32_t m_plane_bytes;
    std::int32_t m_row_copies;
};
