/*
 * Renders a DecodedJob as readable text. write_job_dump prints the packet list, then the decoded
 * stream only when the packets were valid, then the verdict. write_packets folds each run of
 * consecutive data packets into one line. write_stream prints the job-language variables and then
 * each command, with the row summary inserted before each raster-end command, or after the last
 * command when rows were sent but no raster end came. Table blocks are numbered by a counter that
 * write_stream owns and passes to every write_command call.
 */
#include "tools/jobcheck/decoder/job_dump.h"

#include "tools/jobcheck/decoder/image_format.h"
#include "tools/jobcheck/decoder/packet_layout.h"
#include "tools/jobcheck/decoder/text_format.h"

namespace jobcheck {

namespace {

void write_packets(const DecodedJob& job, std::ostream& out) {
    out << format_text("job file: %zu bytes, %zu packets, variant %s\n", job.file.size(),
                       job.packets.size(), job_variant_name(job.variant));
    const auto& packets = job.packets;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].opcode != opcode::data) {
            out << format_text("  packet %zu at byte %zu: ", i, packets[i].offset)
                << (packets[i].summary.empty() ? format_text("op 0x%02X", packets[i].opcode)
                                               : packets[i].summary)
                << '\n';
            continue;
        }
        // Gathers the run of data packets that starts at i. last ends one past the run, so the run
        // holds last - i packets, at least one because packets[i] is data.
        std::size_t last = i;
        std::size_t data_bytes = 0;
        while (last < packets.size() && packets[last].opcode == opcode::data) {
            // Each payload counts one byte less than its size, and an empty payload counts zero so
            // the size_t subtraction cannot wrap. For example, payloads of 101 and 51 bytes give
            // 150 data bytes.
            data_bytes += packets[last].payload.size > 0 ? packets[last].payload.size - 1 : 0;
            ++last;
        }
        out << format_text("  packets %zu-%zu at byte %zu: %zu data packets, %zu data bytes, the "
                           "last with flag %02X\n",
                           i, last - 1, packets[i].offset, last - i, data_bytes,
                           packets[last - 1].flag);
        // Moves i to the run's last packet, so the loop's ++i resumes at the first packet after
        // the run.
        i = last - 1;
    }
}

void write_rows(const DecodedPage& page, std::ostream& out) {
    // Colour rows are counted as three planes; grey and 1-bit rows as one.
    const unsigned planes = page.format == RasterFormat::colour ? 3 : 1;
    out << format_text("  rows: %zu sent (%u planes each, %zu bytes a plane), %llu blank rows "
                       "skipped, %llu rows down to the last row sent\n",
                       page.rows.size(), planes, page.row_bytes,
                       static_cast<unsigned long long>(page.skipped_rows),
                       static_cast<unsigned long long>(page.height));
}

void write_command(const DecodedStream& stream, const EscapeCommand& command,
                   std::size_t& table_number, std::ostream& out) {
    out << format_text("  byte %zu: ", command.offset) << command_text(command) << ' '
        << command.definition->name;
    switch (command.definition->kind) {
    case CommandKind::table_block:
        // The pre-increment numbers table blocks from 1 in stream order; the counter carries
        // across calls because it lives in write_stream.
        out << format_text(" %zu, %zu bytes", ++table_number, command.data.size);
        break;
    case CommandKind::configure_image_data:
        // The row kind printed is the page's format as stored in the stream, not one reread from
        // this command's bytes.
        out << ": " << hex_bytes(bytes_in(stream.bytes, command.data)) << " ("
            << raster_format_name(stream.page.format) << " rows)";
        break;
    default:
        break;
    }
    out << '\n';
}

void write_stream(const DecodedStream& stream, std::ostream& out) {
    out << format_text("command stream: %zu bytes\n", stream.bytes.size());
    out << "  job language:";
    for (const JobLanguageVariable& variable : stream.job_language) {
        out << ' ' << variable.name << '=' << variable.value;
    }
    out << '\n';
    std::size_t table_number = 0;
    bool rows_written = false;
    for (const EscapeCommand& command : stream.commands) {
        // The row summary comes just before the raster-end command, so it reads as part of the
        // page it closes.
        if (command.definition->kind == CommandKind::raster_end) {
            write_rows(stream.page, out);
            rows_written = true;
        }
        write_command(stream, command, table_number, out);
    }
    // A stream that sent rows but had no raster-end command still gets its row summary, at the
    // end.
    if (!rows_written && !stream.page.rows.empty()) {
        write_rows(stream.page, out);
    }
}

} // namespace

void write_job_dump(const DecodedJob& job, std::ostream& out) {
    write_packets(job, out);
    if (job.packets_valid) {
        write_stream(job.stream, out);
    } else {
        out << "command stream: not decoded, the packets break a rule\n";
    }
    if (job.valid()) {
        out << "result: the job keeps every rule\n";
    } else {
        out << "result: RULE VIOLATION: " << job.violation << '\n';
    }
}

} // namespace jobcheck
