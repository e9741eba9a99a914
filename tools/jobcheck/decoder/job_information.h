#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jobcheck {

// The job-information block: an entry count BE16, then the entries present,
// each tag BE16, length BE16 and value, in the order 0x00F0 (one byte),
// 0x0130 (lead byte, item count BE16 of 0 or 1, ten bytes per item), 0x0004
// (the job name as a text value, always present), 0x000D (one byte) and
// 0x0118 (64 identity bytes).
bool check_job_information(std::span<const std::uint8_t> block, std::string& summary,
                           std::string& error);

} // namespace jobcheck
