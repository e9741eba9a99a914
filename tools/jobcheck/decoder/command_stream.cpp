/*
 * Checks one page's command stream against a fixed order of commands and records what it decodes.
 * decode_stream moves the bytes into a DecodedStream and runs a StreamDecoder over it. The decoder
 * pulls commands one at a time from an EscapeReader and passes each one to accept. The Expect
 * state in accept names the only command, or small set of commands, that may come next. Inside the
 * raster, row commands build RasterRow entries plane by plane while a running row counter tracks
 * skips. The first broken rule stops decoding and is written to the stream's violation; everything
 * accepted before it stays in place.
 */
#include "tools/jobcheck/decoder/command_stream.h"

#include "tools/jobcheck/decoder/image_format.h"
#include "tools/jobcheck/decoder/packbits_decoder.h"
#include "tools/jobcheck/decoder/text_format.h"

#include <optional>

namespace jobcheck {

namespace {

// Once six table blocks are stored, a seventh ESC$b#W fails instead of being added.
constexpr std::size_t max_table_blocks = 6;
// The decoder keeps a record of every row sent, and a row can take as few as
// two bytes of the stream, so the page's length is bounded: no page is
// longer than 5,000,000 rows, more than a roll of 50 m at 2400 dpi.
constexpr std::uint64_t max_page_rows = 5000000;

// What the stream must carry next.
enum class Expect {
    job_start,
    enter_language,
    reset,
    table_or_motion,
    image_format,
    resolution,
    resolution_y,
    cursor_x,
    cursor_y,
    raster_start,
    compression,
    // rows is the one state that accept's main switch does not handle. In this state every command
    // goes to accept_in_raster, and only the raster end leaves it.
    rows,
    page_end,
    job_end,
    nothing,
};

// Gives the wording that error messages use for what the current state waits for. The final empty
// return covers a value outside the enumerators.
const char* expected_text(Expect expect) {
    switch (expect) {
    case Expect::job_start:
        return "the universal exit ESC%-12345X";
    case Expect::enter_language:
        return "ESC%0A (enter the raster language)";
    case Expect::reset:
        return "ESC E (reset)";
    case Expect::table_or_motion:
        return "a table block ESC$b#W or ESC&a1N";
    case Expect::image_format:
        return "the configure-image-data command ESC*v#W";
    case Expect::resolution:
        return "the resolution ESC*t#R or ESC$r#X";
    case Expect::resolution_y:
        return "the y resolution ESC$r#Y";
    case Expect::cursor_x:
        return "the cursor position ESC*p#x#Y";
    case Expect::cursor_y:
        return "the cursor y ESC*p#Y";
    case Expect::raster_start:
        return "the raster start ESC*r1A";
    case Expect::compression:
        return "the compression method ESC*b2M";
    case Expect::rows:
        return "a row command or the raster end ESC*rC";
    case Expect::page_end:
        return "the page end ESC$E";
    case Expect::job_end:
        return "the universal exit ESC%-12345X that ends the job";
    case Expect::nothing:
        return "the end of the stream";
    }
    return "";
}

// These three kinds carry raster rows. They are allowed only in the rows state and are left out of
// DecodedStream::commands.
bool is_row_command(CommandKind kind) {
    return kind == CommandKind::skip_rows || kind == CommandKind::plane || kind == CommandKind::row;
}

// Holds references into the DecodedStream it decodes, so that stream must outlive the decoder.
// decode_stream keeps both within one call.
class StreamDecoder {
  public:
    explicit StreamDecoder(DecodedStream& stream) : stream_(stream), page_(stream.page) {}

    // The job-language header lies between the first universal exit and ESC%0A and is not made of
    // escape commands. So the first command is read alone, read_job_language parses the header
    // from where the reader stopped, and a fresh reader resumes at the position the header parse
    // leaves.
    void run() {
        std::string& error = stream_.violation;
        // Without this check, the first next would return end_of_stream with no error text. The
        // stream would then be left with an empty violation, as if it kept every rule.
        if (stream_.bytes.empty()) {
            error = "the stream is empty; a job begins with the universal exit ESC%-12345X";
            return;
        }
        EscapeReader reader(stream_.bytes, 0);
        EscapeCommand command;
        // Any result other than a command ends here, and the reader has already written the error.
        // End of stream cannot happen here because the stream is not empty.
        if (reader.next(command, error) != EscapeReader::Result::command) {
            return;
        }
        if (!accept(command)) {
            return;
        }
        std::size_t position = reader.position();
        if (!read_job_language(stream_.bytes, position, stream_.job_language, error)) {
            return;
        }
        // Replacing the reader also clears any combined-escape state. The universal exit ends with
        // an upper-case terminator, so none is pending at this point.
        reader = EscapeReader(stream_.bytes, position);
        while (expect_ != Expect::nothing) {
            const EscapeReader::Result result = reader.next(command, error);
            if (result == EscapeReader::Result::error) {
                return;
            }
            // Running out of bytes before the closing universal exit names the awaited command.
            // For example, a stream cut off inside the raster asks for a row command or the raster
            // end.
            if (result == EscapeReader::Result::end_of_stream) {
                error = format_text("stream byte %zu: the stream ends where %s must come",
                                    stream_.bytes.size(), expected_text(expect_));
                return;
            }
            if (!accept(command)) {
                return;
            }
        }
        // After the closing universal exit the stream must end. With 4 trailing bytes in a
        // 1000-byte stream, this reports byte 996 and 4 bytes.
        if (reader.position() != stream_.bytes.size()) {
            error = format_text("stream byte %zu: %zu bytes after the universal exit that ends "
                                "the job",
                                reader.position(), stream_.bytes.size() - reader.position());
        }
    }

  private:
    // Outside the raster, each command is appended to commands before it is checked, so a command
    // that breaks the order is recorded as well. In the rows state, accept_in_raster decides what
    // is recorded.
    bool accept(const EscapeCommand& command) {
        const CommandKind kind = command.definition->kind;
        if (expect_ == Expect::rows) {
            return accept_in_raster(command);
        }
        if (is_row_command(kind)) {
            return fail(command,
                        "row command " + command_text(command) + " before the raster start");
        }
        stream_.commands.push_back(command);
        switch (expect_) {
        case Expect::job_start:
            return advance(command, kind == CommandKind::universal_exit, Expect::enter_language);
        case Expect::enter_language:
            return advance(command, kind == CommandKind::enter_language, Expect::reset);
        case Expect::reset:
            return advance(command, kind == CommandKind::reset, Expect::table_or_motion);
        case Expect::table_or_motion:
            return accept_table_or_motion(command);
        case Expect::image_format:
            return accept_image_format(command);
        case Expect::resolution:
            // Both resolution forms store the single value in x and y first. ESC$r#X then waits
            // for ESC$r#Y to overwrite y, while ESC*t#R moves straight to the cursor. For example,
            // ESC$r600X followed by ESC$r1200Y gives 600 by 1200.
            page_.resolution_x = command.value;
            page_.resolution_y = command.value;
            if (kind == CommandKind::resolution_x) {
                expect_ = Expect::resolution_y;
                return true;
            }
            return advance(command, kind == CommandKind::resolution, Expect::cursor_x);
        case Expect::resolution_y:
            page_.resolution_y = command.value;
            return advance(command, kind == CommandKind::resolution_y, Expect::cursor_x);
        case Expect::cursor_x:
            page_.cursor_x = command.value;
            return advance(command, kind == CommandKind::cursor_x, Expect::cursor_y);
        case Expect::cursor_y:
            page_.cursor_y = command.value;
            return advance(command, kind == CommandKind::cursor_y, Expect::raster_start);
        case Expect::raster_start:
            return advance(command, kind == CommandKind::raster_start, Expect::compression);
        case Expect::compression:
            return advance(command, kind == CommandKind::compression, Expect::rows);
        case Expect::page_end:
            // Either ESC$E or a reset closes the page, and ends_with_reset records which one did.
            page_.ends_with_reset = kind == CommandKind::reset;
            return advance(command, kind == CommandKind::page_end || kind == CommandKind::reset,
                           Expect::job_end);
        case Expect::job_end:
            return advance(command, kind == CommandKind::universal_exit, Expect::nothing);
        // rows returns before this switch and nothing is accepted after the job ends. Both states
        // therefore fall to the advance call below, which fails with what was expected.
        case Expect::rows:
        case Expect::nothing:
            break;
        }
        return advance(command, false, Expect::nothing);
    }

    // Moves to next only when the command fits the current state. Otherwise the message names the
    // command as sent, its name and the awaited command; the awaited command is read from expect_
    // before it changes.
    bool advance(const EscapeCommand& command, bool fits, Expect next) {
        if (!fits) {
            return fail(command, command_text(command) + " (" + command.definition->name +
                                     ") where " + expected_text(expect_) + " must come");
        }
        expect_ = next;
        return true;
    }

    // Only the first failure is kept, because every caller returns false at once and run stops on
    // it.
    bool fail(const EscapeCommand& command, const std::string& reason) {
        stream_.violation = format_text("stream byte %zu: ", command.offset) + reason;
        return false;
    }

    // Table blocks may repeat in this state, each stored as its data's byte range, and zero blocks
    // are allowed. The first command of any other kind must be ESC&a1N, which moves on to the
    // image format.
    bool accept_table_or_motion(const EscapeCommand& command) {
        if (command.definition->kind != CommandKind::table_block) {
            return advance(command, command.definition->kind == CommandKind::no_negative_motion,
                           Expect::image_format);
        }
        if (stream_.table_blocks.size() == max_table_blocks) {
            return fail(command, format_text("a table block after %zu; a job embeds at most %zu",
                                             max_table_blocks, max_table_blocks));
        }
        stream_.table_blocks.push_back(command.data);
        return true;
    }

    // Any command other than configure image data fails through advance, with Expect::nothing as
    // an unused target. read_image_format sets page_.format, which later fixes how many planes
    // each row has. The raw data bytes are copied into the page only when that parse succeeds.
    bool accept_image_format(const EscapeCommand& command) {
        if (command.definition->kind != CommandKind::configure_image_data) {
            return advance(command, false, Expect::nothing);
        }
        std::string reason;
        if (!read_image_format(bytes_in(stream_.bytes, command.data), page_.format, reason)) {
            return fail(command, "configure image data: " + reason);
        }
        const auto data = bytes_in(stream_.bytes, command.data);
        page_.image_format.assign(data.begin(), data.end());
        expect_ = Expect::resolution;
        return true;
    }

    // A colour row has three planes, sent as two ESC*b#V and then ESC*b#W. A grey or one-bit row
    // is a single ESC*b#W.
    std::uint8_t planes_per_row() const { return page_.format == RasterFormat::colour ? 3 : 1; }

    // Row commands are not appended to commands. Only the raster end is appended, after it checks
    // that no row is half sent and no skip is still waiting for a row.
    bool accept_in_raster(const EscapeCommand& command) {
        switch (command.definition->kind) {
        case CommandKind::skip_rows:
            return accept_skip(command);
        case CommandKind::plane:
        case CommandKind::row:
            return accept_plane(command);
        case CommandKind::raster_end:
            if (row_.plane_count != 0) {
                return fail(command, format_text("the raster ends after %u of the %u planes of "
                                                 "a row",
                                                 row_.plane_count, planes_per_row()));
            }
            if (skip_pending_) {
                return fail(command, "a skip command ESC*b#Y right before the raster end; a skip "
                                     "count is sent only before a row");
            }
            stream_.commands.push_back(command);
            expect_ = Expect::page_end;
            return true;
        default:
            return fail(command, command_text(command) + " (" + command.definition->name +
                                     ") inside the raster, where " + expected_text(expect_) +
                                     " must come");
        }
    }

    // A skip moves the row counter down by its count, which its definition keeps at 1 or more, and
    // adds the count to skipped_rows. The pending flag is cleared only when a row completes, so it
    // rejects a second skip before the next row. For example, with y_ at 10, ESC*b5Y gives y_ 15,
    // and the next row lands at 15.
    bool accept_skip(const EscapeCommand& command) {
        if (row_.plane_count != 0) {
            return fail(command, "a skip command inside a row, between its planes");
        }
        if (skip_pending_) {
            return fail(command, "two skip commands in a row; blank rows are counted into one");
        }
        skip_pending_ = true;
        y_ += static_cast<std::uint64_t>(command.value);
        page_.skipped_rows += static_cast<std::uint64_t>(command.value);
        return within_page(command);
    }

    // The page, down to the row after the last one skipped or sent, keeps
    // within max_page_rows.
    bool within_page(const EscapeCommand& command) {
        // The check uses the row after the last one. Rows 0 to 4,999,999 leave y_ at 5,000,000 and
        // pass; one more row fails.
        if (y_ > max_page_rows) {
            return fail(command, format_text("the page reaches %llu rows; a page has at most "
                                             "%llu, more than a roll of 50 m at 2400 dpi",
                                             static_cast<unsigned long long>(y_),
                                             static_cast<unsigned long long>(max_page_rows)));
        }
        return true;
    }

    // plane is the index this command fills. For colour, ESC*b#V is valid at indexes 0 and 1 and
    // ESC*b#W only at 2; for one-plane formats, only ESC*b#W at 0 is valid. For example, a colour
    // row that sends W after one V has plane 1, and it fails because 2 is not 3.
    bool accept_plane(const EscapeCommand& command) {
        const bool last_plane = command.definition->kind == CommandKind::row;
        const std::uint8_t plane = row_.plane_count;
        if (last_plane && plane + 1 != planes_per_row()) {
            return fail(command,
                        format_text("a %s row of %u planes; its rows have %u (%s)",
                                    raster_format_name(page_.format), plane + 1, planes_per_row(),
                                    planes_per_row() == 3 ? "ESC*b#V twice, then ESC*b#W"
                                                          : "ESC*b#W alone"));
        }
        if (!last_plane && plane + 1 >= planes_per_row()) {
            return fail(command,
                        format_text("ESC*b#V as plane %u of a %s row, which has %u "
                                    "planes and sends its last with ESC*b#W",
                                    plane + 1, raster_format_name(page_.format), planes_per_row()));
        }
        // packbits_decoded_size gives the plane's decoded length, or nothing when the data stops
        // inside a PackBits record.
        const std::optional<std::size_t> width =
            packbits_decoded_size(bytes_in(stream_.bytes, command.data));
        const std::string where =
            format_text("row %llu, plane %u: ", static_cast<unsigned long long>(y_), plane + 1);
        if (!width) {
            return fail(command, where + "PackBits data ends inside a record");
        }
        // The first plane of the first row fixes row_bytes for the page. Every later plane, in
        // that row or any other, must decode to the same width.
        if (page_.rows.empty() && plane == 0) {
            page_.row_bytes = *width;
        } else if (*width != page_.row_bytes) {
            return fail(command, where + format_text("decodes to %zu bytes; the page's rows have "
                                                     "%zu",
                                                     *width, page_.row_bytes));
        }
        row_.planes[plane] = command.data;
        row_.plane_count = static_cast<std::uint8_t>(plane + 1);
        // On the last plane, the row takes the current y and the counter moves past it, so height
        // counts the rows down the page including skipped ones. For example, after ESC*b10Y a grey
        // row gets y 10 and height becomes 11. The row state and the skip flag then reset for the
        // next row.
        if (last_plane) {
            row_.y = y_++;
            if (!within_page(command)) {
                return false;
            }
            page_.rows.push_back(row_);
            page_.height = y_;
            row_ = RasterRow{};
            skip_pending_ = false;
        }
        return true;
    }

    DecodedStream& stream_;
    DecodedPage& page_;
    // Starts at job_start, so the first command must be the universal exit.
    Expect expect_ = Expect::job_start;
    // The row being assembled; its plane_count is the number of planes accepted so far.
    RasterRow row_;
    // The row index where the next sent row will go, counting skipped rows.
    std::uint64_t y_ = 0;
    // Set by a skip and cleared when a row completes.
    bool skip_pending_ = false;
};

} // namespace

// Takes the bytes by value and moves them into the result, so every returned range indexes
// stream.bytes. The result is returned whether or not violation is set.
DecodedStream decode_stream(std::vector<std::uint8_t> bytes) {
    DecodedStream stream;
    stream.bytes = std::move(bytes);
    StreamDecoder(stream).run();
    return stream;
}

} // namespace jobcheck
