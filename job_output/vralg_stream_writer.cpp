/*
 * Writes a job's raster command stream, from job start through each page to job end, as text
 * commands and raw bytes sent with write_item. The senders read the per-job values from
 * g_vralg_job when they are called, so those fields must be set before the command that carries
 * them is sent. Only the job start and the job end report failure, through the file's error
 * indicator; the other senders return nothing.
 */
#include "job_output/vralg_stream_writer.h"

#include "job_output/command_text.h"
#include "job_output/vralg_job_params.h"

#include <cstring>
#include <string_view>

using job_output::CommandText;
using job_output::write_item;

namespace {

constexpr std::string_view universal_exit = "\x1b%-12345X";
// ESC "E" and ESC "$E"; the letter E would otherwise read as a hex digit.
constexpr std::string_view reset_command = "\x1b\x45";
constexpr std::string_view page_end_command = "\x1b$E";

void send_text(std::FILE* file, std::string_view text) {
    write_item(file, text.data(), text.size());
}

void send_setting(std::FILE* file, std::string_view name, std::int64_t value) {
    // Each setting goes out as one line, "@PJL SET <name>=<value>" ending in a newline, built in a
    // CommandText and sent together.
    CommandText().text("@PJL SET ").text(name).text("=").number(value).text("\n").send(file);
}

void send_job_language_header(std::FILE* file, bool one_bit) {
    const VRALG_JobParams& job = g_vralg_job;
    send_text(file, "@PJL\n@PJL RESET\n");
    // The one_bit flag chooses the whole resolution pair, so horizontal and vertical always come
    // from the same source.
    send_setting(file, "HRESOLUTION", one_bit ? job.device_resolution_x : job.render_resolution_x);
    send_setting(file, "VRESOLUTION", one_bit ? job.device_resolution_y : job.render_resolution_y);
    send_text(file, "@PJL SET PAPER=");
    send_text(file, job.paper_keyword);
    send_text(file, "\n");
    // A custom paper sends its size in place of the orientation line, and only then.
    if (job.paper_keyword != "CUSTOM") {
        send_text(file, job.short_edge != 0 ? "@PJL SET PAPERORIENT=SHORTEDGE\n"
                                            : "@PJL SET PAPERORIENT=LONGEDGE\n");
    } else {
        // Millimetres times ten gives tenths of a millimetre, the unit of the margins: 210 mm goes
        // out as 2100. Widening to 64 bits keeps the product from overflowing.
        send_setting(file, "PAPERLENGTH", std::int64_t{job.paper_length_mm} * 10);
        send_setting(file, "PAPERWIDTH", std::int64_t{job.paper_width_mm} * 10);
    }
    send_setting(file, "TOPMARGIN", job.top_margin);
    send_setting(file, "BOTTOMMARGIN", job.bottom_margin);
    send_setting(file, "LEFTMARGIN", job.left_margin);
    send_setting(file, "RIGHTMARGIN", job.right_margin);
}

// Turns the -1 "none" marker, or any other negative value, into a 0 byte.
std::uint8_t or_zero(std::int8_t value) {
    return value < 0 ? 0 : static_cast<std::uint8_t>(value);
}

} // namespace

int VRALG_SendString(std::FILE* file, const char* text) noexcept {
    if (text == nullptr) {
        return 0;
    }
    // A null text writes nothing; strlen leaves the terminator out of the item.
    return write_item(file, text, std::strlen(text)) ? 1 : 0;
}

int VRALG_SendBytes(std::FILE* file, const std::uint8_t* bytes, std::int32_t count) noexcept {
    if (count <= 0) {
        return 0;
    }
    // The count is checked as positive before the cast, so a negative count cannot wrap into a
    // huge size.
    return write_item(file, bytes, static_cast<std::size_t>(count)) ? 1 : 0;
}

void VRALG_SendConfigureImageData(
    std::FILE* file, std::int8_t mode, std::int8_t encoding, std::int8_t index_byte,
    const std::array<std::int8_t, 3>& component_bits, std::int8_t index_bits,
    [[maybe_unused]] const std::array<std::int8_t, 5>& extra_params) noexcept {
    const bool no_components =
        component_bits[0] < 0 && component_bits[1] < 0 && component_bits[2] < 0;
    // The index form is tested first, so a mode-2 call with index bits and no component bits never
    // takes the short form.
    if (mode == 2 && index_bits > 0 && no_components) {
        const std::uint8_t data[] = {2, 1, 0, 0, 0, 0, or_zero(index_bits), 0, 0, 0};
        send_text(file, "\x1b*v10W");
        write_item(file, data, sizeof data);
    } else if (mode == 2 || mode == 18) {
        // The short form is six bytes in this order: mode, encoding, index byte and the three
        // component bits.
        const std::uint8_t data[] = {or_zero(mode),
                                     or_zero(encoding),
                                     or_zero(index_byte),
                                     or_zero(component_bits[0]),
                                     or_zero(component_bits[1]),
                                     or_zero(component_bits[2])};
        send_text(file, "\x1b*v6W");
        write_item(file, data, sizeof data);
    } else {
        // Any mode other than 2 or 18 sends these fixed ten bytes whatever the other arguments
        // hold.
        const std::uint8_t data[] = {5, 1, 0, 0, 0, 0, 1, 0, 0, 0};
        send_text(file, "\x1b*v10W");
        write_item(file, data, sizeof data);
    }
}

std::int16_t VRALG_SendJobStart(std::FILE* file, std::int32_t one_bit) noexcept {
    if (file == nullptr) {
        return -1;
    }
    send_text(file, universal_exit);
    send_job_language_header(file, one_bit != 0);
    send_text(file, "\x1b%0A");
    send_text(file, reset_command);
    // Tables go out in TableKind order, and a kind with no path is skipped. The first table that
    // fails ends the job start, so later tables are not sent and the returned result is -1.
    for (const auto& path : g_vralg_job.table_paths) {
        if (path && VRALG_SendTableFile(file, path->c_str()) != 0) {
            return -1;
        }
    }
    send_text(file, "\x1b&a1N");
    // No single write is checked, so the error indicator is tested once after everything has been
    // sent.
    return std::ferror(file) != 0 ? -1 : 0;
}

void VRALG_SendPageStart(std::FILE* file) noexcept {
    VRALG_JobParams& job = g_vralg_job;
    // The page is counted and its blank-row backlog cleared before any command goes out; the index
    // byte is always 0 for a page.
    ++job.page_count;
    job.pending_skip_rows = 0;
    VRALG_SendConfigureImageData(file, static_cast<std::int8_t>(job.image_mode),
                                 static_cast<std::int8_t>(job.image_encoding), 0,
                                 job.component_bits, job.index_bits, job.extra_params);
    // Equal resolutions use one command carrying x; unequal ones send separate X and Y commands.
    if (job.device_resolution_y == job.device_resolution_x) {
        CommandText().escape().text("*t").number(job.device_resolution_x).text("R").send(file);
    } else {
        CommandText().escape().text("$r").number(job.device_resolution_x).text("X").send(file);
        CommandText().escape().text("$r").number(job.device_resolution_y).text("Y").send(file);
    }
}

void VRALG_SendCursorPosition(std::FILE* file, std::int32_t x, std::int32_t y) noexcept {
    CommandText().escape().text("*p").number(x).text("x").number(y).text("Y").send(file);
}

void VRALG_SendRasterStart(std::FILE* file) noexcept {
    send_text(file, "\x1b*r1A");
    // The method is sent as a number, so compression_method 2 (PackBits) gives ESC "*b2M".
    CommandText().escape().text("*b").number(g_vralg_job.compression_method).text("M").send(file);
}

void VRALG_SendRasterEnd(std::FILE* file) noexcept {
    send_text(file, "\x1b*rC");
}

void VRALG_SendPageEnd(std::FILE* file) noexcept {
    VRALG_WritePageEnd(file, g_vralg_job.end_page_kind);
}

void VRALG_WritePageEnd(std::FILE* file, std::uint8_t end_page_kind) noexcept {
    // The reset command doubles as the page end for every nonzero kind.
    send_text(file, end_page_kind == 0 ? page_end_command : reset_command);
}

std::int16_t VRALG_SendJobEnd(std::FILE* file) noexcept {
    if (file == nullptr) {
        return -1;
    }
    send_text(file, universal_exit);
    // A successful flush is not enough: ferror also catches a write that failed earlier in the
    // stream.
    return std::fflush(file) != 0 || std::ferror(file) != 0 ? -1 : 0;
}
