// The commands' output files: the name holds the earlier file or the whole
// new one, never part of one, and no partial file outlives its writer for
// long.
#include "tools/output_files/whole_file.h"

#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace whole_file_test {

namespace fs = std::filesystem;
using output_files::WholeFile;

class WholeFileTest : public testing::Test {
  protected:
    // The names in the folder that end as partial files do.
    std::set<std::string> partials() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".partial")) {
                names.insert(name);
            }
        }
        return names;
    }

    // The partial file a writer of page.png in the process left or holds.
    std::string partial_of(pid_t writer) const {
        const std::string prefix = ".page.png." + std::to_string(writer) + "-";
        for (const std::string& name : partials()) {
            if (name.starts_with(prefix)) {
                return name;
            }
        }
        return "";
    }

    // A process that has begun to write page.png and waits, holding its
    // partial file, until it is killed.
    pid_t start_writer() const {
        int ready[2];
        if (::pipe(ready) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return -1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            WholeFile file(page_);
            file.write("part of a picture", 17);
            const bool signalled = ::write(ready[1], "r", 1) == 1;
            while (signalled) {
                ::pause();
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
        ::close(ready[0]);
        return child;
    }

    static void kill_writer(pid_t writer) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }

    test_support::TempFolder folder_;
    const fs::path page_ = folder_.path() / "page.png";
};

TEST_F(WholeFileTest, TheNameHoldsTheEarlierFileUntilTheCommitAndTheWholeNewOneAfter) {
    test_support::write_file(page_, "earlier");
    {
        WholeFile file(page_);
        ASSERT_TRUE(file.write("new ", 4));
        ASSERT_TRUE(file.write("picture", 7));
        EXPECT_EQ(test_support::read_file(page_), "earlier");
        const std::set<std::string> written = partials();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_THAT(*written.begin(), testing::StartsWith(".page.png."));
        ASSERT_TRUE(file.commit()) << std::strerror(file.error());
        EXPECT_EQ(test_support::read_file(page_), "new picture");
        EXPECT_THAT(partials(), testing::IsEmpty());
    }
    {
        // A writer that stops before its commit leaves the name as it was.
        WholeFile file(page_);
        ASSERT_TRUE(file.write("cut", 3));
    }
    EXPECT_EQ(test_support::read_file(page_), "new picture");
    EXPECT_THAT(partials(), testing::IsEmpty());
}

// A write that fails (the file size limit of the process, EFBIG) or a rename
// that fails (a folder at the name) leaves what stood at the name, and no
// partial file.
TEST_F(WholeFileTest, AFailedWriteLeavesTheEarlierFileAndNoPartialFile) {
    enum class Earlier { none, file, folder };
    const struct {
        const char* what;
        Earlier earlier;
        rlim_t size_limit;
        int error;
    } cases[] = {
        {"a write past the size limit over an earlier file", Earlier::file, 1000, EFBIG},
        {"a write past the size limit where nothing stood", Earlier::none, 1000, EFBIG},
        {"a folder at the name", Earlier::folder, RLIM_INFINITY, EISDIR},
    };
    const std::string bytes(10000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(page_);
        if (c.earlier == Earlier::file) {
            test_support::write_file(page_, "earlier");
        } else if (c.earlier == Earlier::folder) {
            fs::create_directory(page_);
        }
        // The limit is set in a child process, which reports the errno of
        // the failed step as its exit status.
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.size_limit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
            int error = 0;
            const bool written =
                output_files::write_whole_file(page_, bytes.data(), bytes.size(), error);
            ::_exit(written ? 255 : error);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.error) << std::strerror(WEXITSTATUS(status));
        switch (c.earlier) {
        case Earlier::none:
            EXPECT_FALSE(fs::exists(fs::symlink_status(page_)));
            break;
        case Earlier::file:
            EXPECT_EQ(test_support::read_file(page_), "earlier");
            break;
        case Earlier::folder:
            EXPECT_TRUE(fs::is_directory(page_));
            break;
        }
        EXPECT_THAT(partials(), testing::IsEmpty());
    }
}

TEST_F(WholeFileTest, ALinkAtTheNameIsReplacedAndWhatItNamesIsLeftAlone) {
    test_support::TempFolder elsewhere;
    const fs::path target = elsewhere.path() / "precious.txt";
    test_support::write_file(target, "precious");
    fs::create_symlink(target, page_);
    int error = 0;
    ASSERT_TRUE(output_files::write_whole_file(page_, "picture", 7, error)) << std::strerror(error);
    EXPECT_FALSE(fs::is_symlink(page_));
    EXPECT_EQ(test_support::read_file(page_), "picture");
    EXPECT_EQ(test_support::read_file(target), "precious");
}

// A pipe or a device at the name is written as it stands, leaving no file in
// its place; a link to one is neither followed nor replaced.
TEST_F(WholeFileTest, APipeOrDeviceIsWrittenAsItStandsAndALinkToOneIsRefused) {
    const fs::path pipe = folder_.path() / "stream.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int error = 0;
    EXPECT_TRUE(output_files::write_whole_file(pipe, "stream", 6, error)) << std::strerror(error);
    char received[16] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 6);
    EXPECT_STREQ(received, "stream");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(output_files::write_whole_file("/dev/null", "picture", 7, error))
        << std::strerror(error);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path link = folder_.path() / "null";
    fs::create_symlink("/dev/null", link);
    EXPECT_FALSE(output_files::write_whole_file(link, "picture", 7, error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_THAT(partials(), testing::IsEmpty());
}

// The next writer of the name removes the partial files that killed writers
// (or anyone) left, keeps the one a live writer holds, and touches no other
// file.
TEST_F(WholeFileTest, TheNextWriterRemovesAbandonedPartialFilesOfItsNameOnly) {
    const pid_t killed = start_writer();
    kill_writer(killed);
    const std::string abandoned = partial_of(killed);
    ASSERT_NE(abandoned, "") << "the killed writer left no partial file";
    const pid_t live = start_writer();
    const std::string held = partial_of(live);
    ASSERT_NE(held, "") << "the live writer holds no partial file";
    for (const char* name : {".page.png.4242-7.partial", ".job.prn.4242-7.partial",
                             ".page.png.backup.partial", ".page.png.4242-7.partial.old"}) {
        test_support::write_file(folder_.path() / name, "made by hand");
    }

    int error = 0;
    EXPECT_TRUE(output_files::write_whole_file(page_, "picture", 7, error)) << std::strerror(error);
    kill_writer(live);

    EXPECT_EQ(test_support::read_file(page_), "picture");
    EXPECT_THAT(partials(), testing::UnorderedElementsAre(held, ".job.prn.4242-7.partial",
                                                          ".page.png.backup.partial"));
    EXPECT_TRUE(fs::exists(folder_.path() / ".page.png.4242-7.partial.old"));
}

TEST(CannotWrite, NamesTheFileAndWhyInOneLine) {
    const struct {
        const char* path;
        int error;
        const char* line;
    } cases[] = {
        {"/out/job.prn", ENOSPC, "cannot write \"/out/job.prn\": the disk is full"},
        {"/out/job.prn", EDQUOT, "cannot write \"/out/job.prn\": the user's disk quota is used up"},
        {"/out/job.prn", EACCES, "cannot write \"/out/job.prn\": Permission denied"},
        {"/out/job.prn", ENOMEM, "cannot write \"/out/job.prn\": memory ran out"},
        {"/out/job.prn", ELOOP,
         "cannot write \"/out/job.prn\": a link to a device or a pipe stands at the name, and "
         "links are not followed"},
        {"/out/a\nb\tc\x1b[2J.png", ENOSPC,
         "cannot write \"/out/a\\nb\\tc\\x1b[2J.png\": the disk is full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output_files::cannot_write(c.path, c.error), c.line);
    }
}

} // namespace whole_file_test
