/*
 * Supplies the system-backed clock functions and keeps the clock in force in a global; a test
 * installs its own with set_job_clock and can later restore the one that call returns.
 */
#include "job_output/job_clock.h"

namespace job_output {
namespace {

std::time_t system_now() {
    return std::time(nullptr);
}

bool system_local_time(std::tm& fields, std::time_t& instant) {
    // A value of -1 leaves mktime to decide whether daylight saving applies.
    fields.tm_isdst = -1;
    instant = std::mktime(&fields);
    // mktime returns -1 to signal failure.
    return instant != static_cast<std::time_t>(-1);
}

bool system_utc_time(std::time_t instant, std::tm& fields) {
    // gmtime_r fills the caller's struct rather than a shared static one.
    return gmtime_r(&instant, &fields) != nullptr;
}

JobClock g_clock{system_now, system_local_time, system_utc_time};

} // namespace

JobClock system_job_clock() noexcept {
    return {system_now, system_local_time, system_utc_time};
}

const JobClock& job_clock() noexcept {
    return g_clock;
}

JobClock set_job_clock(const JobClock& clock) noexcept {
    const JobClock previous = g_clock;
    g_clock = clock;
    return previous;
}

} // namespace job_output
