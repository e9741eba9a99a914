#pragma once

#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/jobcheck/decoder/job_packets.h"
#include "tools/output_files/held_folder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jobcheck {

// A job file taken apart: its packets and the command stream they carry.
struct DecodedJob {
    std::vector<std::uint8_t> file;
    JobVariant variant = JobVariant::unknown;
    std::vector<JobPacket> packets;
    // True when the packets keep every rule, so that stream.bytes holds the
    // whole command stream; the stream itself is then decoded and checked.
    bool packets_valid = false;
    DecodedStream stream;
    // The first rule the job breaks, empty when it keeps them all.
    std::string violation;

    bool valid() const { return violation.empty(); }
};

// Decodes and checks a job file: first its packets, then its command stream.
DecodedJob decode_job(std::vector<std::uint8_t> file);

// Reads and decodes a job file; a file that cannot be read (or is larger
// than max_job_file_bytes) gives a job whose violation says why.
DecodedJob decode_job_file(const std::string& path);

// The largest job file the inspector checks: 1 GiB. The decoder holds the
// whole file, the command stream it carries (at most as large again) and a
// record of 64 bytes for every packet (each takes at least 22 bytes of the
// file) and for every row (at most 5,000,000 a page), so a job of N bytes
// can take about 5 N bytes of memory: about 5 GiB at the bound. A job that
// the driver writes for a drawing is far smaller (an A1 colour page at
// 600 dpi is about 25 MB).
inline constexpr std::size_t max_job_file_bytes = std::size_t{1} << 30;

// Reads a whole file of at most max_bytes bytes; on failure error names the
// path and the reason. A larger file is refused after reading no more than
// max_bytes + 1 bytes of it (none when its size is known beforehand), so
// that a device or a pipe without end is refused too.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
               std::size_t max_bytes = max_job_file_bytes);

// Writes the bytes to the file whole or not at all (output_files::WholeFile),
// replacing an earlier one; on failure error names the path and the reason.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// The same for the file of the name in a folder held open.
bool write_file(const output_files::HeldFolder& folder, const std::string& name,
                std::span<const std::uint8_t> bytes, std::string& error);

} // namespace jobcheck
