#pragma once

#include "tools/jobcheck/decoder/byte_range.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jobcheck {

// The two variants of job-attribute header: M2 begins with the
// job-information packet, M1 with its own start packet.
enum class JobVariant : std::uint8_t { unknown, m1, m2 };

struct JobPacket {
    std::size_t offset = 0; // in the job file
    std::uint8_t flag = 0;
    std::uint16_t opcode = 0;
    ByteRange payload; // in the job file
    std::string summary;
};

struct PacketCheck {
    JobVariant variant = JobVariant::unknown;
    std::vector<JobPacket> packets;   // every packet read, the one that broke a rule included
    std::vector<std::uint8_t> stream; // the data bytes of the data packets, in order
    // The first rule the file breaks, empty when it keeps them all.
    std::string violation;
};

// Splits a job file into packets and checks each against the packet format:
// the 20-byte packet header (CD CA 10, flag, opcode, 00 01, payload length,
// ten zero bytes), the value layout of every packet kind, the order of the
// header packets, data packets of 1..65534 bytes each behind a 01 byte with
// flag 02 on all but the last, and a trailer that ends the file with op 0x13.
PacketCheck check_packets(std::span<const std::uint8_t> file);

const char* job_variant_name(JobVariant variant);

} // namespace jobcheck
