#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jobcheck {

// One "@PJL SET NAME=VALUE" line of the job-language header.
struct JobLanguageVariable {
    std::string name;
    std::string value;
};

// Reads the job-language header that follows the universal exit at position
// and runs to the first ESC: "@PJL", "@PJL RESET", then the resolutions, the
// paper (with its orientation, or with its length and width for CUSTOM paper)
// and the top, bottom, left and right margins, each line ended by a line
// feed. On success position is at that ESC.
bool read_job_language(std::span<const std::uint8_t> stream, std::size_t& position,
                       std::vector<JobLanguageVariable>& variables, std::string& error);

} // namespace jobcheck
