#pragma once

#include "device/debug_box.h"

#include <cstdint>
#include <functional>
#include <optional>

// How the job file goes out: in chunks of 65536 bytes when it is larger than
// that, else of 4096; `full` whole chunks and a rest.
struct Job_Chunks {
    std::uint32_t chunk;
    std::uint64_t full;
    std::uint32_t rest;
};

Job_Chunks job_chunks(std::uint64_t job_size) noexcept;

// The two sending bars of the status window: bar 2 steps once per chunk over
// all copies, bar 3 once per chunk of the current copy. A range is set as
// the bar's maximum (the minimum is 0) with a step of 1.
class Job_Send_Progress {
  public:
    virtual ~Job_Send_Progress() = default;
    virtual void set_all_copies_range(std::uint16_t maximum) = 0;
    virtual void set_this_copy_range(std::uint16_t maximum) = 0;
    virtual void step_all_copies() = 0;
    virtual void step_this_copy() = 0;
};

struct Job_Send_Result {
    // No further copy was sent because the job was cancelled.
    bool cancelled = false;
    // The call that failed; nothing more was sent after it.
    std::optional<Failed_Call> failure;
};

// Sends the job file `copies` times through `write`, reading it again from
// its start for every copy, one chunk buffer for the whole job. Both bars
// step after every whole chunk and once more at the end of each copy (a rest
// is written without a step of its own). After each copy `cancelled` (when
// given) is asked, and a yes sends no further copy. The bars' ranges are
// (full + 1) x copies and full + 1, taken to 16 bits.
//
// A job file that cannot be opened, whose size cannot be taken or that reads
// short stops the sending with the failed call; so does a chunk buffer that
// cannot be had. Bytes that were not read are never sent. What write,
// cancelled and the bars throw passes on.
Job_Send_Result send_job_file(const char* job_path, std::int32_t copies,
                              const std::function<void(const std::uint8_t*, std::uint32_t)>& write,
                              const std::function<bool()>& cancelled, Job_Send_Progress& progress);
