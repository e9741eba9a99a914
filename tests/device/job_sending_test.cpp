/*
 * Tests send_job_file, which reads a job file in chunks and passes each chunk to a writer callback
 * once for every copy, and reports progress on two bars: all copies and the current copy.
 * SendRecorder implements Job_Send_Progress and also provides the writer, so progress calls and
 * writes land in one ordered log and the order can be checked exactly. An optional cancel poll is
 * asked between copies, and the result reports either cancellation or the first Failed_Call.
 * job_chunks and progress_bar_maximum are also checked directly for the chunk split and the 16-bit
 * bar limit.
 */
#include "device/job_sending.h"
#include "device/progress_range.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the plotter output and the two bars were told, in order.
class SendRecorder : public Job_Send_Progress {
  public:
    // The range is logged as text so the whole sequence can be compared with one vector of
    // strings.
    void set_all_copies_range(std::uint16_t maximum) override {
        log.push_back("all range " + std::to_string(maximum));
    }
    void set_this_copy_range(std::uint16_t maximum) override {
        log.push_back("copy range " + std::to_string(maximum));
    }
    void step_all_copies() override { log.push_back("step all"); }
    void step_this_copy() override { log.push_back("step copy"); }

    // The lambda captures this, so the recorder must outlive any send that uses the writer.
    std::function<void(const std::uint8_t*, std::uint32_t)> writer() {
        return [this](const std::uint8_t* bytes, std::uint32_t count) {
            log.push_back("write " + std::to_string(count));
            sent.append(reinterpret_cast<const char*>(bytes), count);
        };
    }

    // Picks out only the "write N" entries. Their sizes start at position 6, just after the "write
    // " prefix.
    std::vector<std::uint32_t> write_sizes() const {
        std::vector<std::uint32_t> sizes;
        for (const std::string& entry : log) {
            if (entry.rfind("write ", 0) == 0) {
                sizes.push_back(static_cast<std::uint32_t>(std::stoul(entry.substr(6))));
            }
        }
        return sizes;
    }

    std::vector<std::string> log;
    std::string sent;
};

// The i/251 term stops the byte values from repeating every 256 bytes, so a chunk sent twice,
// skipped or out of order changes the comparison.
std::string job_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 131 + i / 251);
    }
    return bytes;
}

class JobSendingTest : public testing::Test {
  protected:
    // Every call writes to the same JXMB.dat, so each later call in a test replaces the file
    // written before.
    std::string write_job(std::size_t size) {
        const std::string path = m_folder.file("JXMB.dat");
        test_support::write_file(path, job_bytes(size));
        return path;
    }

    test_support::TempFolder m_folder;
    SendRecorder m_recorder;
};

TEST_F(JobSendingTest, ThreeCopiesOfTenThousandBytes) {
    const std::string path = write_job(10000);
    const Job_Send_Result result =
        send_job_file(path.c_str(), 3, m_recorder.writer(), nullptr, m_recorder);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.failure, std::nullopt);

    // 10000 bytes split into two 4096-byte chunks plus 10000 − 8192 = 1808, so three chunks per
    // copy. The copy bar is set to 3 and the all-copies bar to 3 × 3 = 9. Each write is followed
    // by one step of each bar.
    std::vector<std::string> expected{"all range 9"};
    for (int copy = 0; copy < 3; ++copy) {
        expected.insert(expected.end(),
                        {"copy range 3", "write 4096", "step all", "step copy", "write 4096",
                         "step all", "step copy", "write 1808", "step all", "step copy"});
    }
    EXPECT_EQ(m_recorder.log, expected);
    EXPECT_EQ(m_recorder.sent, job_bytes(10000) + job_bytes(10000) + job_bytes(10000));
}

TEST_F(JobSendingTest, ChunkSizeFollowsTheFileSize) {
    const struct {
        std::size_t size;
        std::vector<std::uint32_t> writes;
        std::string copy_range;
    } cases[] = {
        {65536, std::vector<std::uint32_t>(16, 4096), "copy range 17"},
        {65537, {65536, 1}, "copy range 2"},
        {8192, {4096, 4096}, "copy range 3"},
        {131072, {65536, 65536}, "copy range 3"},
    };
    for (const auto& c : cases) {
        SendRecorder recorder;
        const std::string path = write_job(c.size);
        EXPECT_EQ(send_job_file(path.c_str(), 1, recorder.writer(), nullptr, recorder).failure,
                  std::nullopt);
        EXPECT_EQ(recorder.write_sizes(), c.writes) << c.size;
        EXPECT_EQ(recorder.log.at(1), c.copy_range) << c.size;
        EXPECT_EQ(recorder.sent, job_bytes(c.size));
    }
    // 65536 is exactly 16 chunks of 4096. 65537 is one 65536-byte chunk with 1 byte left.
    EXPECT_EQ(job_chunks(65536).full, 16u);
    EXPECT_EQ(job_chunks(65537).rest, 1u);
}

TEST_F(JobSendingTest, CancelAfterACopySendsNoFurtherCopy) {
    const std::string path = write_job(10000);
    int polls = 0;
    // The poll returns true on its second call, after two copies have been sent. So it is asked
    // once for each copy, and the third copy is never started.
    const Job_Send_Result result = send_job_file(
        path.c_str(), 3, m_recorder.writer(), [&] { return ++polls == 2; }, m_recorder);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(m_recorder.sent, job_bytes(10000) + job_bytes(10000));
}

TEST_F(JobSendingTest, BarRangesAreTakenToSixteenBits) {
    const std::string path = write_job(10000);
    send_job_file(
        path.c_str(), 30000, m_recorder.writer(), [] { return true; }, m_recorder);
    // 3 chunks × 30000 copies = 90000, which does not fit in 16 bits. 90000 − 65536 = 24464 is
    // what the bar receives.
    EXPECT_EQ(m_recorder.log.front(), "all range 24464") << "3 x 30000 = 90000";
    // Likewise 70000 − 65536 = 4464: only the low 16 bits are kept.
    EXPECT_EQ(progress_bar_maximum(70000), 4464);
}

TEST_F(JobSendingTest, FailuresSendNothingThatWasNotRead) {
    const std::string missing = m_folder.file("missing.dat");
    EXPECT_EQ(send_job_file(missing.c_str(), 1, m_recorder.writer(), nullptr, m_recorder).failure,
              Failed_Call::job_file_open);
    // A null path is reported as a failure to open, the same as a missing file.
    EXPECT_EQ(send_job_file(nullptr, 1, m_recorder.writer(), nullptr, m_recorder).failure,
              Failed_Call::job_file_open);
    const std::string folder = m_folder.path().string();
    // A folder in place of the file must fail, at either the open or the read, and send no bytes.
    EXPECT_NE(send_job_file(folder.c_str(), 1, m_recorder.writer(), nullptr, m_recorder).failure,
              std::nullopt);
    EXPECT_TRUE(m_recorder.sent.empty());
    // With zero copies the file is never opened, so even a missing file gives no failure.
    EXPECT_EQ(send_job_file(missing.c_str(), 0, m_recorder.writer(), nullptr, m_recorder).failure,
              std::nullopt)
        << "no copy, nothing to read";

    // The file shrinks while it is sent: the chunk read short is not sent.
    const std::string path = write_job(200000);
    SendRecorder recorder;
    auto truncating_writer = [&](const std::uint8_t* bytes, std::uint32_t count) {
        recorder.writer()(bytes, count);
        // The file is cut to 100000 bytes after every write. The first 65536-byte chunk has
        // already been read, but the second read finds only 34464 bytes.
        std::filesystem::resize_file(path, 100000);
    };
    const Job_Send_Result result =
        send_job_file(path.c_str(), 2, truncating_writer, nullptr, recorder);
    // The short chunk fails as a read failure and is not passed to the writer, so only the first
    // chunk and no second copy reach the output.
    EXPECT_EQ(result.failure, Failed_Call::job_file_read);
    EXPECT_EQ(recorder.sent, job_bytes(65536));
}

} // namespace
