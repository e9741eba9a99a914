#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace job_output_test {

// One packet of a job file, split from the bytes by the packet layout alone
// (CD CA 10, flag, opcode BE16, 00 01, payload length BE16, ten zero bytes).
struct JobPacket {
    std::uint8_t flag;
    std::uint16_t opcode;
    std::string payload;
};

// Splits bytes into packets; fails the calling test on any byte that breaks
// the layout.
std::vector<JobPacket> split_packets(const std::string& bytes);

// Hex text ("CD CA 10 ...", spaces and '|' ignored) to bytes.
std::string from_hex(const std::string& hex);

} // namespace job_output_test
