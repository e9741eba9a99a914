#pragma once

#include <ctime>

// Where the job-attribute library gets the time: the current instant and the
// conversions between calendar fields and instants. The system clock and the
// process's time zone serve by default; tests put a fixed clock in its place.
namespace job_output {

struct JobClock {
    std::time_t (*now)();
    // Normalises local calendar fields (daylight saving left to the
    // conversion), filling in the weekday, and gives their instant; false
    // when the conversion refuses them.
    bool (*local_time)(std::tm& fields, std::time_t& instant);
    // The UTC calendar fields of an instant; false when there are none.
    bool (*utc_time)(std::time_t instant, std::tm& fields);
};

JobClock system_job_clock() noexcept;

const JobClock& job_clock() noexcept;

// Puts clock in place and returns the one it replaces.
JobClock set_job_clock(const JobClock& clock) noexcept;

} // namespace job_output
