// The copies the printer gets, taken as they arrive: the first kept, every
// later one compared with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/jobcheck/job_file_builder.h"
#include "tools/plot/sent_copies.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A job of about 70 kB whose stream spans two data packets.
Bytes sample_job() {
    Bytes stream(70'000);
    // The i / 251 term shifts the pattern every 251 bytes, so the stream does not repeat with the
    // 256-byte period that i * 7 alone would have.
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    // The stream is wrapped as a device job file, which one_copy can recognise as one job.
    return test_support::device_job_file(stream);
}

Bytes repeated(const Bytes& job, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), job.begin(), job.end());
    }
    return all;
}

// Hands the bytes over in writes of `chunk` bytes.
plot::SentCopies taken(int copies, const Bytes& sent, std::size_t chunk) {
    plot::SentCopies copies_taken(copies);
    for (std::size_t at = 0; at < sent.size(); at += chunk) {
        // The last write takes whatever is left, so a length that is not a multiple of chunk loses
        // nothing.
        copies_taken.take(sent.data() + at, std::min(chunk, sent.size() - at));
    }
    return copies_taken;
}

TEST(SentCopies, GivesOneCopyOfCopiesOfOneJobInWritesOfAnySize) {
    const Bytes job = sample_job();
    const Bytes not_a_job(3000, 0x55);
    const struct {
        const char* name;
        int copies;
        Bytes sent;
        std::size_t chunk;
        Bytes one;
    } cases[] = {
        {"three copies in writes of 64 KiB", 3, repeated(job, 3), 65536, job},
        {"two copies a byte at a time", 2, repeated(job, 2), 1, job},
        {"five copies in writes of 7 bytes", 5, repeated(job, 5), 7, job},
        {"four copies in one write", 4, repeated(job, 4), 4 * job.size(), job},
        {"one copy is whatever came", 1, repeated(job, 2), 4096, repeated(job, 2)},
        {"no job in the bytes: cut into equal parts", 3, repeated(not_a_job, 3), 1000, not_a_job},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plot::SentCopies copies = taken(c.copies, c.sent, c.chunk);
        // total counts every byte taken, whatever one_copy later decides.
        EXPECT_EQ(copies.total(), c.sent.size());
        Bytes one;
        std::string reason;
        ASSERT_TRUE(copies.one_copy(one, reason)) << reason;
        EXPECT_EQ(one, c.one);
    }
}

TEST(SentCopies, SaysWhatIsNotCopiesOfOneJob) {
    const Bytes job = sample_job();
    const std::string size = std::to_string(job.size());
    Bytes third_differs = repeated(job, 3);
    // One bit flipped at byte 500 of the third copy, so the reason names copy 3 and its byte 500.
    third_differs[2 * job.size() + 500] ^= 1;
    Bytes last_short = repeated(job, 3);
    // Ten bytes short of three copies, so the size no longer fits three copies and the reason
    // names only the sizes.
    last_short.resize(last_short.size() - 10);
    // 3001 is not divisible by 3, so without a job to find there are no equal parts either.
    Bytes uneven(3001, 0x55);
    const struct {
        const char* name;
        Bytes sent;
        std::string reason;
    } cases[] = {
        {"a copy differs", third_differs,
         "the printer got " + std::to_string(3 * job.size()) +
             " bytes, not 3 copies of one job of " + size +
             " bytes: copy 3 differs from the first at its byte 500"},
        {"the last copy is short", last_short,
         "the printer got " + std::to_string(3 * job.size() - 10) +
             " bytes, not 3 copies of one job of " + size + " bytes"},
        {"a copy too many", repeated(job, 4),
         "the printer got " + std::to_string(4 * job.size()) +
             " bytes, not 3 copies of one job of " + size + " bytes"},
        {"no job in the bytes and no equal parts", uneven,
         "the printer got 3001 bytes, not 3 copies of one job"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three copies are expected in every case, written 4096 bytes at a time.
        plot::SentCopies copies = taken(3, c.sent, 4096);
        Bytes one;
        std::string reason;
        EXPECT_FALSE(copies.one_copy(one, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

} // namespace
