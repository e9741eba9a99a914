/*
 * Tests VRALG_CreateJobFile, which wraps a stream file in a job file: a header from
 * JXMBLib_CreateHeader, then data packets, then trailer packets. The fixture opens an M2 set, pins
 * the clock so the header bytes repeat, collects failure lines and keeps both files in a temp
 * folder. The success test rebuilds the stream from the data packets. Failure tests check the
 * return code, the one reported line and whether the set is left open.
 */
#include "job_output/jxmb_library.h"
#include "job_output/vralg_job_file.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/job_output/job_packets.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using job_output_test::FailureLines;
using job_output_test::JobPacket;
using test_support::TempFolder;

// The stream is packed in pieces of piece bytes, each split into chunks of at most chunk bytes. A
// full packet is then 20 header bytes, one lead byte and 65534 data bytes.
constexpr std::size_t piece = 655340;
constexpr std::size_t chunk = 65534;

class JobFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(JXMBLib_Open(&set_), 0); }

    // An open M2 set carries the magic "  M2"; a successful job file leaves the set closed.
    bool set_open() const { return std::string(set_.magic, 4) == "  M2"; }

    std::string header() {
        // 300 bytes is room enough for a fresh M2 header, which the packet tests show is 255
        // bytes.
        std::uint32_t size = 300;
        std::string bytes(size, '\0');
        EXPECT_EQ(JXMBLib_CreateHeader(&set_, reinterpret_cast<std::uint8_t*>(bytes.data()), &size),
                  0);
        // Shrinks the buffer to the size the library wrote back.
        bytes.resize(size);
        return bytes;
    }

    // Members are built in declaration order, and folder_ must come before stream_path_ and
    // job_path_, which are made from it.
    job_output_test::FixedClock clock_;
    TempFolder folder_;
    FailureLines failures_;
    JXMBAttrSet set_{};
    const std::string stream_path_ = folder_.file("Vral.dat");
    const std::string job_path_ = folder_.file("JXMB.dat");
};

// The data packet lengths the stream must give: pieces of 655340 bytes, each
// in chunks of 65534.
std::vector<std::size_t> expected_chunks(std::size_t stream_size) {
    std::vector<std::size_t> chunks;
    // For 655341 bytes, the first piece gives ten chunks of 65534, which is exactly 655340 bytes,
    // and the second piece gives one chunk of 1: eleven in all. An empty stream gives none.
    for (std::size_t start = 0; start < stream_size; start += piece) {
        const std::size_t in_piece = std::min(piece, stream_size - start);
        for (std::size_t done = 0; done < in_piece; done += chunk) {
            chunks.push_back(std::min(chunk, in_piece - done));
        }
    }
    return chunks;
}

TEST_F(JobFile, WrapsStreamsOfEverySizeClass) {
    // The sizes sit on each side of the chunk and piece boundaries, plus empty and multi-piece
    // streams.
    const std::size_t sizes[] = {
        0, 1, chunk, chunk + 1, piece - 1, piece, piece + 1000, 2 * piece, 2 * piece + 1};
    for (const std::size_t stream_size : sizes) {
        // Reopened each round because a successful call closes the set.
        ASSERT_EQ(JXMBLib_Open(&set_), 0);
        // The size doubles as the seed, so each size gets its own repeatable bytes.
        const std::string stream = job_output_test::random_bytes(stream_size, stream_size);
        job_output_test::write_file(stream_path_, stream);
        // Built before the call, which closes the set and would make a later header fail.
        const std::string expected_header = header();

        ASSERT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path_.c_str()), 0)
            << stream_size;
        EXPECT_FALSE(set_open());

        const std::string job = job_output_test::read_file(job_path_);
        ASSERT_EQ(job.substr(0, expected_header.size()), expected_header);
        const std::vector<JobPacket> packets =
            job_output_test::split_packets(job.substr(expected_header.size()));
        const std::vector<std::size_t> chunks = expected_chunks(stream_size);
        // Three trailer packets follow the data, so an empty stream yields exactly three packets.
        ASSERT_EQ(packets.size(), chunks.size() + 3) << stream_size;

        std::string data;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const JobPacket& packet = packets[i];
            EXPECT_EQ(packet.opcode, 0x1A);
            // Every data packet but the very last has flag 0x02, even at piece boundaries; the
            // last has 0x00.
            EXPECT_EQ(packet.flag, i + 1 == chunks.size() ? 0x00 : 0x02) << stream_size << " " << i;
            ASSERT_EQ(packet.payload.size(), chunks[i] + 1);
            // Each data payload begins with a 0x01 lead byte, which is why payload sizes are chunk
            // plus one.
            EXPECT_EQ(packet.payload[0], '\x01');
            data += packet.payload.substr(1);
        }
        // Uses EXPECT_TRUE so a mismatch does not print both multi-megabyte strings.
        EXPECT_TRUE(data == stream) << stream_size;
        const std::size_t trailer = chunks.size();
        EXPECT_EQ(packets[trailer].opcode, 0x19);
        EXPECT_EQ(packets[trailer + 1].opcode, 0x16);
        EXPECT_EQ(packets[trailer + 2].opcode, 0x13);
        // The final trailer packet carries a single zero byte.
        EXPECT_EQ(packets[trailer + 2].payload, std::string(1, '\0'));
    }
    EXPECT_TRUE(failures_.lines().empty());
}

TEST_F(JobFile, MissingStreamIsAnOpenFailure) {
    EXPECT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path_.c_str()), 1);
    ASSERT_EQ(failures_.lines().size(), 1u);
    EXPECT_EQ(failures_.lines()[0], "ERROR!: Can't open the file \"" + stream_path_ + "\".\n");
    // An open failure happens before the header is made, so the set stays open.
    EXPECT_TRUE(set_open());
}

TEST_F(JobFile, DirectoryAsStreamIsAReadFailure) {
    // A directory can be opened but not read, which turns the failure into a read error instead of
    // an open error.
    std::filesystem::create_directory(stream_path_);
    EXPECT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path_.c_str()), 1);
    ASSERT_EQ(failures_.lines().size(), 1u);
    EXPECT_EQ(failures_.lines()[0], "ERROR!: Can't read the file \"" + stream_path_ + "\".\n");
    EXPECT_TRUE(set_open());
}

TEST_F(JobFile, UnopenableJobFileIsAnOpenFailure) {
    job_output_test::write_file(stream_path_, "stream");
    // The parent folder does not exist, so creating the job file fails.
    const std::string job_path = folder_.file("missing/JXMB.dat");
    EXPECT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path.c_str()), 1);
    ASSERT_EQ(failures_.lines().size(), 1u);
    EXPECT_EQ(failures_.lines()[0], "ERROR!: Can't open the file \"" + job_path + "\".\n");
}

TEST_F(JobFile, FullDeviceIsAWriteFailure) {
    // Writes to /dev/full always fail; the test is skipped where that device is absent.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // A small job fails only when its buffered bytes go out; a large one at
    // its first data packet.
    for (const std::size_t stream_size : {std::size_t{0}, std::size_t{100000}}) {
        ASSERT_EQ(JXMBLib_Open(&set_), 0);
        job_output_test::write_file(stream_path_, std::string(stream_size, 'x'));
        EXPECT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), "/dev/full"), 1);
        // A write failure also leaves the set open.
        EXPECT_TRUE(set_open());
    }
    const std::string line = "ERROR!: Can't write the file \"/dev/full\".\n";
    EXPECT_EQ(failures_.lines(), std::vector<std::string>({line, line}));
}

TEST_F(JobFile, LibraryFailuresReportTheirCode) {
    job_output_test::write_file(stream_path_, "stream");
    JXMBAttrSet unopened{};
    // A zeroed set has no stamp, so the header call's 101 is both returned and reported.
    EXPECT_EQ(VRALG_CreateJobFile(&unopened, stream_path_.c_str(), job_path_.c_str()), 101);
    // date_mode 0 fails validation with 1011, before the job file is created.
    set_.date_mode = 0;
    EXPECT_EQ(VRALG_CreateJobFile(&set_, stream_path_.c_str(), job_path_.c_str()), 1011);
    const std::vector<std::string> expected = {
        "ERROR!: JXMBLib_CreateHeader failed. code = 101.\n",
        "ERROR!: JXMBLib_CreateHeader failed. code = 1011.\n"};
    EXPECT_EQ(failures_.lines(), expected);
    // Neither library failure leaves a job file behind.
    EXPECT_FALSE(std::filesystem::exists(job_path_));
}

} // namespace
