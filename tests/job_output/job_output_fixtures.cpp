/*
 * Scoped test fixtures that change process-wide state and put it back on destruction. FailureLines
 * sends diagnostic lines into one static vector, FixedClock pins the job clock's current instant,
 * and ScopedTimeZone sets TZ. random_bytes gives repeatable input from a seed.
 */
#include "tests/job_output/job_output_fixtures.h"

#include "job_output/diagnostic_line.h"

#include <cstdlib>
#include <random>

namespace job_output_test {
namespace {

// A function-local static, because the sink is a plain function that captures nothing. Every
// FailureLines shares this vector, so two alive at once would clear each other's lines.
std::vector<std::string>& collected_lines() {
    static std::vector<std::string> lines;
    return lines;
}

void collect_line(std::string_view line) {
    collected_lines().emplace_back(line);
}

} // namespace

FailureLines::FailureLines() {
    // Cleared before the sink is installed, so lines from an earlier fixture never show up in this
    // one.
    collected_lines().clear();
    job_output::set_diagnostic_sink(collect_line);
}

FailureLines::~FailureLines() {
    // The sink is set to null rather than restored to what it was, so nothing is collected after
    // this object ends.
    job_output::set_diagnostic_sink(nullptr);
    collected_lines().clear();
}

const std::vector<std::string>& FailureLines::lines() const {
    return collected_lines();
}

FixedClock::FixedClock() {
    // Starts from a copy of the system clock so that only now changes; local-time conversions keep
    // the system's behaviour.
    job_output::JobClock fixed = job_output::system_job_clock();
    fixed.now = [] { return instant; };
    // Keeps the replaced clock so the destructor restores whatever was active before, even another
    // fixed clock.
    previous_ = job_output::set_job_clock(fixed);
}

FixedClock::~FixedClock() {
    job_output::set_job_clock(previous_);
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    // previous_ stays empty when TZ was unset, and the destructor then unsets TZ instead of
    // setting an empty zone. Assigning the pointer to the optional string copies the text before
    // setenv can change it.
    if (const char* current = std::getenv("TZ")) {
        previous_ = current;
    }
    setenv("TZ", zone, 1);
    // tzset makes the C library reread TZ; without it, later local-time conversions could keep
    // using the old zone.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (previous_) {
        setenv("TZ", previous_->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

std::string random_bytes(std::size_t count, std::uint32_t seed) {
    // The same seed always gives the same bytes. Each byte is the low eight bits of one generator
    // output.
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

} // namespace job_output_test
