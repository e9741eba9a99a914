/*
 * Implements Raster_Row_Emitter, which turns page rows into raster commands in the job's command
 * stream. The constructor works out how many bytes each plane holds and how many times each row is
 * repeated. emit_row compresses every plane back to back into the job's line buffer, first sends
 * any pending skip count and then sends the planes once per copy. The pending count lives in
 * VRALG_JobParams, so it is shared with whatever else holds the job.
 */
#include "device/raster_row_emitter.h"

#include "device/compress_raster_row.h"
#include "job_output/command_text.h"
#include "job_output/vralg_stream_writer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace {

void send_row_command(std::FILE* stream, char terminator, std::int64_t value) {
    const char end[] = {terminator, '\0'};
    // Sends ESC "*b", the value, then the one-letter terminator as text; the array carries a null
    // so that it can be passed as a string.
    job_output::CommandText().escape().text("*b").number(value).text(end).send(stream);
}

std::int32_t plane_bytes_of(Page_Kind kind, std::int32_t print_width, std::int32_t x_repeat) {
    // A negative width counts as 0.
    const std::int64_t width = std::max(print_width, 0);
    if (kind != Page_Kind::one_bit) {
        return static_cast<std::int32_t>(width);
    }
    // Worked example: a width of 100 with an x repeat of 3 is 300 bits, which rounds up to 38
    // bytes; the result is capped at INT32_MAX.
    const std::int64_t bits = width * std::max(x_repeat, 0);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>((bits + 7) / 8, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

Raster_Row_Emitter::Raster_Row_Emitter(std::FILE* stream, VRALG_JobParams& job, Page_Kind kind,
                                       std::int32_t print_width, std::int32_t x_repeat,
                                       std::int32_t y_repeat) noexcept
    : m_stream(stream), m_job(job), m_kind(kind),
      m_plane_bytes(plane_bytes_of(kind, print_width, x_repeat)),
      m_row_copies(kind == Page_Kind::one_bit ? std::max(y_repeat, 0) : 1) {
    m_job.pending_skip_rows = 0;
}

bool Raster_Row_Emitter::emit_row(bool blank, const std::uint8_t* plane0,
                                  const std::uint8_t* plane1, const std::uint8_t* plane2) noexcept {
    if (blank) {
        m_job.pending_skip_rows += m_row_copies;
        return true;
    }
    const std::array<const std::uint8_t*, 3> planes{plane0, plane1, plane2};
    const std::size_t plane_count = m_kind == Page_Kind::colour ? 3 : 1;
    // Every plane is compressed before anything of the row is written.
    std::array<std::int32_t, 3> sizes{};
    // Each plane is compressed into the room left by the plane before it, so the line buffer ends
    // up holding the planes back to back.
    std::span<std::uint8_t> free_room(m_job.line_buffer);
    for (std::size_t p = 0; p < plane_count; ++p) {
        sizes[p] = compress_raster_row(planes[p], m_plane_bytes, free_room);
        // A negative size means the plane did not fit; nothing has been sent yet and the pending
        // skip count is still untouched.
        if (sizes[p] < 0) {
            return false;
        }
        free_room = free_room.subspan(static_cast<std::size_t>(sizes[p]));
    }

    if (m_job.pending_skip_rows > 0) {
        // Flushed only here, once the row is known to fit, so blank rows are counted in the
        // command stream only when an inked row follows them.
        send_row_command(m_stream, 'Y', m_job.pending_skip_rows);
        m_job.pending_skip_rows = 0;
    }
    for (std::int32_t copy = 0; copy < m_row_copies; ++copy) {
        // Each copy rereads the same compressed bytes from the start of the buffer.
        const std::uint8_t* compressed = m_job.line_buffer.data();
        for (std::size_t p = 0; p < plane_count; ++p) {
            send_row_command(m_stream, p + 1 < plane_count ? 'V' : 'W', sizes[p]);
            VRALG_SendBytes(m_stream, compressed, sizes[p]);
            compressed += sizes[p];
        }
    }
    return true;
}

void Raster_Row_Emitter::end_rows() noexcept {
    // Blank rows still pending at this point are dropped and never become a skip command.
    m_job.pending_skip_rows = 0;
}
