#include "tools/jobcheck/decoder/job_decoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace jobcheck {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string system_reason(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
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

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = system_reason("cannot open", path);
        return false;
    }
    // The size is only a first guess at the capacity (the file may change
    // while it is read); the loop reads to the end whatever it is. Each read
    // fills the room the vector already has, and one byte more than the
    // expected size leaves room for the read that meets the end, so a file
    // of that size is read in place, never moved to a larger buffer.
    std::error_code size_error;
    const auto expected_size = std::filesystem::file_size(path, size_error);
    constexpr std::size_t chunk = 1 << 20;
    bytes.clear();
    bytes.reserve(size_error ? chunk : static_cast<std::size_t>(expected_size) + 1);
    for (;;) {
        const std::size_t old_size = bytes.size();
        const std::size_t room = bytes.capacity() > old_size ? bytes.capacity() - old_size : chunk;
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
    return true;
}

bool write_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = system_reason("cannot create", path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = system_reason("cannot write", path);
        return false;
    }
    return true;
}

} // namespace jobcheck
