#include "tools/jobcheck/decoder/job_decoder.h"

#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/jobcheck/decoder/text_format.h"
#include "tools/output_files/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace jobcheck {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string system_reason(const std::string& what, const std::string& path) {
    return what + " " + command_line::quoted(path) + ": " + command_line::error_text(errno);
}

} // namespace

DecodedJob decode_job(std::vector<std::uint8_t> file) {
    DecodedJob job;
    job.file = std::move(file);
    PacketCheck packets = check_packets(job.file);
    job.variant = packets.variant;
    job.packets = std::move(packets.packets);
    job.packets_valid = packets.violation.empty();
    if (!job.packets_valid) {
        job.violation = std::move(packets.violation);
        job.stream.bytes = std::move(packets.stream);
        return job;
    }
    job.stream = decode_stream(std::move(packets.stream));
    job.violation = job.stream.violation;
    return job;
}

DecodedJob decode_job_file(const std::string& path) {
    std::vector<std::uint8_t> file;
    std::string error;
    if (!read_file(path, file, error)) {
        DecodedJob job;
        job.violation = error;
        return job;
    }
    return decode_job(std::move(file));
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
               std::size_t max_bytes) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = system_reason("cannot open", path);
        return false;
    }
    const auto too_large = [&] {
        error = format_text("cannot check %s: it holds more than %zu bytes, the most the "
                            "job inspector checks",
                            command_line::quoted(path).c_str(), max_bytes);
        bytes.clear();
        return false;
    };
    // A regular file's size is known, and a larger one is refused unread.
    // Even so the size is only a first guess at the capacity (the file may
    // change while it is read); the loop reads to the end or to one byte past
    // the bound, whichever comes first. Each read fills at most a chunk of
    // the room the vector already has, and one byte more than the expected
    // size leaves room for the read that meets the end, so a file of that
    // size is read in place, never moved to a larger buffer. A device or a
    // pipe has no size: room for the bound and the byte past it is set
    // aside, of which only the chunks read are ever written to.
    std::error_code size_error;
    const auto expected_size = std::filesystem::file_size(path, size_error);
    if (!size_error && expected_size > max_bytes) {
        return too_large();
    }
    constexpr std::size_t chunk = 1 << 20;
    const std::size_t limit = max_bytes + 1;
    bytes.clear();
    bytes.reserve(size_error ? limit : static_cast<std::size_t>(expected_size) + 1);
    while (bytes.size() < limit) {
        const std::size_t old_size = bytes.size();
        const std::size_t room =
            std::min({bytes.capacity() > old_size ? bytes.capacity() - old_size : chunk, chunk,
                      limit - old_size});
        bytes.resize(old_size + room);
        const std::size_t read = std::fread(bytes.data() + old_size, 1, room, file.get());
        bytes.resize(old_size + read);
        if (read < room) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        error = system_reason("cannot read", path);
        return false;
    }
    if (bytes.size() > max_bytes) {
        return too_large();
    }
    return true;
}

namespace {

bool written_whole(output_files::WholeFile& file, std::span<const std::uint8_t> bytes,
                   std::string& error) {
    file.write(bytes.data(), bytes.size());
    if (!file.commit()) {
        error = file.failure();
        return false;
    }
    return true;
}

} // namespace

bool write_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    output_files::WholeFile file(path);
    return written_whole(file, bytes, error);
}

bool write_file(const output_files::HeldFolder& folder, const std::string& name,
                std::span<const std::uint8_t> bytes, std::string& error) {
    output_files::WholeFile file(folder, name);
    return written_whole(file, bytes, error);
}

} // namespace jobcheck
