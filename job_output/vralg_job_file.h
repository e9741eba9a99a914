#pragma once

#include "job_output/jxmb_attr_set.h"

#include <cstdint>

// Wraps the raster command stream file into the job file: the set's header
// packets, the stream in data packets (pieces of 655340 bytes, ten packets
// of 65534 data bytes each, the very last data packet flagged as the last),
// then the trailer packets; replaces an earlier job file. On success the set
// is closed (JXMBLib_Close) and the result is 0. Each failure reports one
// "ERROR!: " line and returns the library's code (a header, data or trailer
// failure) or 1 (memory, or a file that cannot be opened, read or written
// whole); the set then stays open and the job file is incomplete.
std::int32_t VRALG_CreateJobFile(JXMBAttrSet* set, const char* stream_path,
                                 const char* job_path) noexcept;
