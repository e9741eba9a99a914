#pragma once

#include "tools/jobcheck/decoder/command_stream.h"
#include "tools/jobcheck/decoder/job_packets.h"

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

// Reads and decodes a job file; a file that cannot be read gives a job whose
// violation says why.
DecodedJob decode_job_file(const std::string& path);

// Reads a whole file; on failure error names the path and the reason.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes bytes to a new file, replacing an earlier one.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

} // namespace jobcheck
