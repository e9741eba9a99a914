#pragma once

#include "job_output/job_clock.h"
#include "tests/support/job_output/memory_stream.h"
#include "tests/support/platform/file_contents.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace job_output_test {

using test_support::MemoryStream;
using test_support::read_file;
using test_support::write_file;

// Collects the failure lines the writers report while it exists.
class FailureLines {
  public:
    FailureLines();
    ~FailureLines();
    FailureLines(const FailureLines&) = delete;
    FailureLines& operator=(const FailureLines&) = delete;

    const std::vector<std::string>& lines() const;
};

// While it exists the job clock's current instant is 2024-05-01 10:20:30
// UTC (a Wednesday); the conversions stay the system's.
class FixedClock {
  public:
    static constexpr std::time_t instant = 1714558830;
    FixedClock();
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

  private:
    job_output::JobClock previous_;
};

// While it exists the process's local time zone is zone.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> previous_;
};

// Deterministic pseudo-random bytes.
std::string random_bytes(std::size_t count, std::uint32_t seed);

inline std::string bytes_of(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

} // namespace job_output_test
