#pragma once

#include "tools/jobcheck/decoder/job_decoder.h"

#include <ostream>

namespace jobcheck {

// Writes a readable account of a decoded job: its packets (runs of data
// packets as one line), the job-language variables, the commands of the
// stream with the rows summed up, and the verdict.
void write_job_dump(const DecodedJob& job, std::ostream& out);

} // namespace jobcheck
