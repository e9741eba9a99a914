// The whole-file writer when the partial name it draws is taken already.
// The numbers of the names are drawn from getrandom, which this test
// executable replaces: a test can queue the numbers it gives next, and the
// system's numbers are given otherwise.
#include "tools/output_files/whole_file.h"

#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::deque<std::uint64_t> g_queued_numbers;
unsigned g_numbers_drawn = 0;

} // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t length, unsigned flags) {
    if (g_queued_numbers.empty() || length != sizeof(std::uint64_t)) {
        return ::syscall(SYS_getrandom, buffer, length, flags);
    }
    ++g_numbers_drawn;
    const std::uint64_t number = g_queued_numbers.front();
    g_queued_numbers.pop_front();
    std::memcpy(buffer, &number, sizeof number);
    return static_cast<ssize_t>(sizeof number);
}

namespace whole_file_taken_name_test {

namespace fs = std::filesystem;

TEST(WholeFileTakenName, AnotherNameIsDrawnAndWhatStandsAtTheTakenOnesIsLeftAlone) {
    const test_support::TempFolder folder;
    const fs::path picture = folder.path() / "out.png";
    const fs::path precious = folder.path() / "precious.txt";
    test_support::write_file(precious, "precious");
    const auto partial = [&](std::uint64_t number) {
        return folder.path() / (".out.png." + std::to_string(::getpid()) + "-" +
                                std::to_string(number) + ".partial");
    };
    ASSERT_EQ(::mkfifo(partial(7).c_str(), 0666), 0);
    const int reader = ::open(partial(7).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_symlink(precious, partial(8));

    g_queued_numbers = {7, 8, 9, 10};
    g_numbers_drawn = 0;
    int error = 0;
    const bool written = output_files::write_whole_file(picture, "picture", 7, error);
    const unsigned drawn = g_numbers_drawn;
    g_queued_numbers.clear();

    EXPECT_TRUE(written) << std::strerror(error);
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(test_support::read_file(picture), "picture");
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "bytes went into the pipe at a taken name";
    ::close(reader);
    struct stat status {};
    ASSERT_EQ(::lstat(partial(7).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(fs::is_symlink(partial(8)));
    EXPECT_EQ(test_support::read_file(precious), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(partial(9)))) << "the partial file was not renamed";
}

} // namespace whole_file_taken_name_test
