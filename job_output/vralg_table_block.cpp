#include "job_output/command_text.h"
#include "job_output/diagnostic_line.h"
#include "job_output/owned_file.h"
#include "job_output/vralg_stream_writer.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>

using job_output::OwnedFile;
using job_output::report_failure_line;

namespace {

// The length of an opened table file, or -1 when it has none that a block can
// carry.
long table_file_length(std::FILE* table) {
    const std::optional<std::uint64_t> length = job_output::file_length(table);
    if (!length || *length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<long>(*length);
}

} // namespace

std::int16_t VRALG_SendTableFile(std::FILE* file, const char* path) noexcept {
    const OwnedFile table = job_output::open_file(path, "rb");
    if (!table) {
        report_failure_line("ERROR!: Can't open the file \"%s\".\n", path != nullptr ? path : "");
        return -1;
    }
    // A table that is present but cannot be read whole stops the job start
    // like a missing one: leaving its block out would shift every later table
    // into the wrong place. Reading on to the end also tells a truly empty
    // file from one (a directory, say) whose length cannot be trusted.
    const long length = table_file_length(table.get());
    if (length < 0) {
        report_failure_line("ERROR!: Can't read the file \"%s\".\n", path);
        return -1;
    }
    const auto size = static_cast<std::size_t>(length);
    std::unique_ptr<std::uint8_t[]> contents;
    if (size > 0) {
        contents.reset(new (std::nothrow) std::uint8_t[size]);
        if (!contents) {
            return -1;
        }
    }
    const bool read_whole =
        (size == 0 || std::fread(contents.get(), 1, size, table.get()) == size) &&
        std::fgetc(table.get()) == EOF && std::ferror(table.get()) == 0;
    if (!read_whole) {
        report_failure_line("ERROR!: Can't read the file \"%s\".\n", path);
        return -1;
    }
    if (size == 0) {
        return 0;
    }
    job_output::CommandText().escape().text("$b").number(length).text("W").send(file);
    job_output::write_item(file, contents.get(), size);
    return 0;
}
