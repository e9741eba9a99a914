/*
 * Sweeps the job file writer over every n, failing first the n-th allocation and then the n-th
 * file read or write, until a run finishes without reaching the n-th. Set-up writes a fixed stream
 * file and a fault-free reference job, and sends diagnostic lines into a fixed buffer. Each swept
 * run must leak no allocation or descriptor. It must then either fail with exactly one accepted
 * result and line, or write a job equal to the reference.
 */
#include "job_output/diagnostic_line.h"
#include "job_output/jxmb_library.h"
#include "job_output/vralg_job_file.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using fault_injection::Fault;

// One piece of the stream and a little more: two stream reads, the look
// ahead past the full piece, eleven data packets.
constexpr std::size_t stream_size = 655340 + 1000;

// Keeps the failure lines in fixed storage, so that collecting them takes no
// allocation while faults are injected.
struct FailureLines {
    // Concatenation of every line kept since the last reset, cut off at 1024 bytes.
    char text[1024];
    std::size_t length;
    // Counts each line, including any that no longer fit in the text.
    int count;
};
FailureLines g_lines;

void keep_line(std::string_view line) {
    ++g_lines.count;
    // Copies only what still fits, e.g. with 1020 bytes used a 10-byte line keeps 4 and later
    // lines keep 0, so the text never overruns.
    const std::size_t room = sizeof g_lines.text - g_lines.length;
    const std::size_t kept = std::min(room, line.size());
    std::memcpy(g_lines.text + g_lines.length, line.data(), kept);
    g_lines.length += kept;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class JobFileFaults : public testing::TestWithParam<Fault> {
  protected:
    void SetUp() override {
        std::string stream(stream_size, '\0');
        for (std::size_t i = 0; i < stream.size(); ++i) {
            // The i / 977 term keeps the bytes from repeating every 256, so a piece written at the
            // wrong offset makes the job differ from the reference.
            stream[i] = static_cast<char>(i * 131 + i / 977);
        }
        std::ofstream(stream_path_, std::ios::binary).write(stream.data(), stream.size());
        // The sink is set before the reference write, so a diagnostic there fails the assertion on
        // the count below.
        previous_sink_ = job_output::set_diagnostic_sink(keep_line);
        ASSERT_EQ(write_job(), 0);
        reference_ = read_file(job_path_);
        // The job holds the whole stream and more, so a job cut short cannot equal the reference.
        ASSERT_GT(reference_.size(), stream_size);
        ASSERT_EQ(g_lines.count, 0);
    }

    void TearDown() override { job_output::set_diagnostic_sink(previous_sink_); }

    // A freshly opened set without a date, so that every job is the same.
    std::int32_t write_job() {
        // Resetting per write makes the count and text belong to this run alone.
        g_lines = {};
        JXMBLib_Open(&set_);
        set_.date_mode = -1;
        std::strcpy(set_.job_name, "sweep");
        return VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path_.c_str());
    }

    // The results and lines a failure may end with.
    std::set<std::pair<std::int32_t, std::string>> accepted_failures() const {
        if (GetParam() == Fault::allocation) {
            return {{1, "ERROR!: Memory not enough.\n"},
                    {102, "ERROR!: JXMBLib_CreateHeader failed. code = 102.\n"},
                    {102, "ERROR!: JXMBLib_CreateTrailer failed. code = 102.\n"}};
        }
        return {{1, "ERROR!: Can't read the file \"" + stream_path_ + "\".\n"},
                {1, "ERROR!: Can't write the file \"" + job_path_ + "\".\n"}};
    }

    test_support::TempFolder folder_;
    const std::string stream_path_ = folder_.file("Vral.dat");
    const std::string job_path_ = folder_.file("JXMB.dat");
    job_output::DiagnosticSink previous_sink_ = nullptr;
    JXMBAttrSet set_{};
    std::string reference_;
};

TEST_P(JobFileFaults, EveryFailureIsReportedOnceOrTheJobIsWhole) {
    // Baseline taken once; every run must return to it, whatever n failed.
    const int descriptors = fault_injection::open_descriptors();
    const auto accepted = accepted_failures();
    std::uint64_t n = 1;
    for (;; ++n) {
        // Bounds the sweep should the writer keep reaching the n-th operation.
        ASSERT_LT(n, 1000u);
        SCOPED_TRACE("failing operation " + std::to_string(n));
        // Taken before the fault starts, so only this run's own allocations count toward a leak.
        const std::int64_t allocations = fault_injection::live_allocations();
        fault_injection::fail_nth(GetParam(), n);
        const std::int32_t result = write_job();
        const fault_injection::Tally tally = fault_injection::stop();
        EXPECT_EQ(fault_injection::live_allocations(), allocations);
        EXPECT_EQ(fault_injection::open_descriptors(), descriptors);
        const std::string line(g_lines.text, g_lines.length);
        if (result != 0) {
            EXPECT_TRUE(tally.failed);
            EXPECT_EQ(g_lines.count, 1);
            // The pair must match one accepted result and line exactly; the same line with a
            // different code fails.
            EXPECT_EQ(accepted.count({result, line}), 1u) << result << " " << line;
            // A failed writer leaves the set open for its caller to close.
            EXPECT_EQ(JXMBLib_Close(&set_), 0);
        } else {
            EXPECT_EQ(g_lines.count, 0) << line;
            EXPECT_EQ(JXMBLib_Close(&set_), 101) << "the writer closes the set";
            const std::string job = read_file(job_path_);
            EXPECT_TRUE(job == reference_)
                << "a job file of " << job.size() << " bytes instead of " << reference_.size();
        }
        // A run that never reached the n-th operation finished unfaulted, so no later n can fail
        // either.
        if (!tally.failed) {
            break;
        }
    }

    // The seam must have reached the writer, or the sweep proved nothing.
    EXPECT_GT(n, 5u);
}

INSTANTIATE_TEST_SUITE_P(AllocationsReadsAndWrites, JobFileFaults,
                         testing::Values(Fault::allocation, Fault::read_or_write),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::allocation ? "Allocation" : "ReadOrWrite";
                         });

} // namespace
