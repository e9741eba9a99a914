// The commands' output files: the name holds the earlier file or the whole
// new one, never part of one, and no partial file outlives its writer for
// long.
#include "tools/output_files/whole_file.h"

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/output_files/before_use.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace whole_file_test {

namespace fs = std::filesystem;
using output_files::WholeFile;

class WholeFileTest : public testing::Test {
  protected:
    // The names in the folder that end as partial files do.
    std::set<std::string> partials() const { return partials(folder_.path()); }
    static std::set<std::string> partials(const fs::path& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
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

    // What the reader of a pipe gets now: the bytes written to the pipe, or
    // nothing when none were.
    static void expect_received(int reader, std::string_view written) {
        char received[16] = {};
        const ssize_t got = ::read(reader, received, sizeof received);
        if (written.empty()) {
            EXPECT_LE(got, 0) << "nothing went through the pipe";
        } else {
            ASSERT_GT(got, 0);
            EXPECT_EQ(std::string_view(received, static_cast<std::size_t>(got)), written);
        }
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
// its place, and so is one that the name's links lead to when no one but
// root and the user can have made them: in a folder of theirs that no one
// else may write in (/dev/fd/N of bash's process substitution), or their
// own in a sticky folder. A name in a folder others may write in that is
// not sticky is refused with nothing written there (EPERM); a link whose way
// leads through such a folder, or through another user's link, is neither
// followed nor replaced (ELOOP); and another user's link in a sticky folder
// is refused as what another user has at the name (EPERM). The device is
// one of the test's own, made where the test may make one, so that no
// regression can replace the system's.
TEST_F(WholeFileTest, AStreamIsWrittenAsItStandsWhereTheNameOrItsTrustedLinksLead) {
    const fs::path fifo = folder_.path() / "stream.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    const int fifo_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo_reader, 0);
    const fs::path open_folder = folder_.path() / "open";
    fs::create_directory(open_folder);
    ASSERT_EQ(::chmod(open_folder.c_str(), 0777), 0);
    fs::create_symlink("/proc/self/fd", folder_.path() / "fd");
    fs::create_symlink("/dev/null", folder_.path() / "null");
    fs::create_symlink(fifo, folder_.path() / "to-fifo");
    fs::create_symlink("/dev/null", open_folder / "null");
    fs::create_symlink(fifo, open_folder / "to-fifo");
    fs::create_symlink(open_folder / "to-fifo", folder_.path() / "through-open");
    const fs::path device = folder_.path() / "null-device";
    const bool device_made = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const fs::path sticky_folder = folder_.path() / "sticky";
    fs::create_directory(sticky_folder);
    ASSERT_EQ(::chmod(sticky_folder.c_str(), 01777), 0);
    fs::create_symlink(fifo, sticky_folder / "to-fifo");
    // Another user's link, where the test may give a link away.
    const fs::path others_link = sticky_folder / "others-to-fifo";
    fs::create_symlink(fifo, others_link);
    const bool given_away =
        ::lchown(others_link.c_str(), test_support::other_user, test_support::other_user) == 0;
    fs::create_symlink(others_link, folder_.path() / "through-others-link");
    const std::string pipe = "fd/" + std::to_string(ends[1]);

    // The errno of the refusal; 0 when the stream is written.
    const struct {
        fs::path name;
        int reader;
        int refused;
    } cases[] = {
        {fifo, fifo_reader, 0},
        {device, -1, 0},
        {folder_.path() / "null", -1, 0},
        {folder_.path() / "to-fifo", fifo_reader, 0},
        {"/dev/" + pipe, ends[0], 0},
        {folder_.path() / pipe, ends[0], 0},
        {sticky_folder / "to-fifo", fifo_reader, 0},
        {open_folder / "null", -1, EPERM},
        {open_folder / "to-fifo", fifo_reader, EPERM},
        {folder_.path() / "through-open", fifo_reader, ELOOP},
        {others_link, fifo_reader, EPERM},
        {folder_.path() / "through-others-link", fifo_reader, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.name == device && !device_made) ||
            ((c.name == others_link || c.name == folder_.path() / "through-others-link") &&
             !given_away)) {
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(c.name.c_str(), &before), 0);
        int error = 0;
        EXPECT_EQ(output_files::write_whole_file(c.name, "stream", 6, error), c.refused == 0)
            << std::strerror(error);
        EXPECT_EQ(error, c.refused);
        if (c.reader >= 0) {
            expect_received(c.reader, c.refused == 0 ? "stream" : "");
        }
        struct stat after {};
        ASSERT_EQ(::lstat(c.name.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the name stands for what it stood for";
    }
    ::close(fifo_reader);
    ::close(ends[0]);
    ::close(ends[1]);
    const WholeFile refused(open_folder / "to-fifo");
    EXPECT_THAT(refused.failure(),
                testing::AllOf(testing::StartsWith(
                                   "cannot write " + command_line::quoted(open_folder / "to-fifo") +
                                   ": it passes through " + command_line::quoted(open_folder) +
                                   ", which may be written in by anyone (owner "),
                               testing::EndsWith(", mode 0777), so others could plant links or "
                                                 "swap folders in it; nothing is written there")));
    EXPECT_THAT(partials(), testing::IsEmpty());
    EXPECT_THAT(partials(open_folder), testing::IsEmpty());
    EXPECT_THAT(partials(sticky_folder), testing::IsEmpty());
}

// A name that leads to the file open as the standard output (/dev/stdout,
// /dev/fd/1 with the output on a file) is written through the standard
// output, after what was written there, and stays the link it is. The links
// here stand in for /dev/stdout and /dev/fd, which a writer that replaced
// them would take from the whole system.
TEST_F(WholeFileTest, ANameOfTheStandardOutputIsWrittenThroughIt) {
    const fs::path output = folder_.path() / "output.txt";
    fs::create_symlink("/proc/self/fd/1", folder_.path() / "stdout");
    fs::create_symlink("/proc/self/fd", folder_.path() / "fd");
    fs::create_symlink(output, folder_.path() / "to-output");
    for (const fs::path& name :
         {folder_.path() / "stdout", folder_.path() / "fd" / "1", fs::path("/dev/fd/1"),
          fs::path("/proc/self/fd/1"), folder_.path() / "to-output"}) {
        SCOPED_TRACE(name);
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        const pid_t child = ::fork();
        if (child == 0) {
            int error = 0;
            const bool written = ::dup2(file, STDOUT_FILENO) == STDOUT_FILENO &&
                                 ::write(STDOUT_FILENO, "report\n", 7) == 7 &&
                                 output_files::write_whole_file(name, "picture", 7, error);
            ::_exit(written ? 0 : error != 0 ? error : 255);
        }
        ::close(file);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << std::strerror(WEXITSTATUS(status));
        EXPECT_EQ(test_support::read_file(output), "report\npicture");
        EXPECT_TRUE(fs::is_symlink(name));
    }
    EXPECT_THAT(partials(), testing::IsEmpty());
}

// A name that resolves to an open descriptor of the process through the
// system's list of its open files (/proc/self/fd/N, /dev/fd/N, or a link of
// the user's to that list) is written through that descriptor as it stands:
// after what was written through it, whether it was opened to append or
// not, never opened anew and cut short.
TEST_F(WholeFileTest, ANameOfAnOpenDescriptorIsWrittenThroughItAsItStands) {
    const fs::path log = folder_.path() / "log.txt";
    fs::create_symlink("/proc/self/fd", folder_.path() / "fd");
    const struct {
        fs::path list;
        int flags;
    } cases[] = {
        {"/proc/self/fd", O_APPEND},
        {"/dev/fd", O_APPEND},
        {"/dev/fd", 0},
        {folder_.path() / "fd", O_APPEND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.string() + (c.flags == O_APPEND ? " appending" : ""));
        test_support::write_file(log, "earlier\n");
        const int descriptor = ::open(log.c_str(), O_WRONLY | O_CLOEXEC | c.flags);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::lseek(descriptor, 0, SEEK_END), 8);
        int error = 0;
        EXPECT_TRUE(output_files::write_whole_file(c.list / std::to_string(descriptor), "picture",
                                                   7, error))
            << std::strerror(error);
        ::close(descriptor);
        EXPECT_EQ(test_support::read_file(log), "earlier\npicture");
    }
    EXPECT_THAT(partials(), testing::IsEmpty());
}

// The file the test control puts in a stream's place.
fs::path g_replacement;

void replace_the_stream(int folder, const char* name) noexcept {
    ::renameat(AT_FDCWD, g_replacement.c_str(), folder, name);
}

// What stands at a stream's name is opened without being cut short, and
// written only when it is the stream that was judged: a file put in the
// pipe's place between the judgement and the opening (the step the test
// control reaches, without timing) keeps its bytes, and the name is refused.
TEST_F(WholeFileTest, WhatIsPutAtAStreamsNameBeforeItIsOpenedIsLeftWhole) {
    ASSERT_EQ(::mkfifo(page_.c_str(), 0600), 0);
    const int reader = ::open(page_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    g_replacement = folder_.path() / "theirs.png";
    test_support::write_file(g_replacement, "theirs");
    output_files::call_before_use(replace_the_stream);
    {
        WholeFile file(page_);
        file.write("picture", 7);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EPERM);
        EXPECT_EQ(file.failure(), "cannot write " + command_line::quoted(page_) +
                                      ": something else was put at it while it was opened; it is "
                                      "neither written into nor cut short");
    }
    output_files::call_before_use(nullptr);
    EXPECT_EQ(test_support::read_file(page_), "theirs");
    expect_received(reader, "");
    ::close(reader);
    EXPECT_THAT(partials(), testing::IsEmpty());
}

// What another user has at the name in a sticky folder others may write in
// (such as /tmp) is refused with a line that names it with its owner and
// mode: a pipe that user reads gets nothing, and a file or a link stays as
// it is. So is another user's pipe there that a trusted link of the user's
// leads to. A folder anyone may write in that is not sticky is refused
// itself, whatever stands at the name. In a folder no one else may write
// in, another user's pipe is written as it stands.
TEST_F(WholeFileTest, WhatAnotherUserHasAtTheNameWhereOthersMayWriteIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can give a file away";
    }
    const fs::path sticky = folder_.path() / "sticky";
    const fs::path open = folder_.path() / "open";
    const fs::path own = folder_.path() / "own";
    for (const auto& [folder, mode] : {std::pair{sticky, 01777}, {open, 0777}, {own, 0755}}) {
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    const fs::path precious = folder_.path() / "precious.txt";
    test_support::write_file(precious, "precious");
    for (const fs::path& fifo : {sticky / "v.png", own / "v.png"}) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }
    for (const fs::path& file : {sticky / "file.png", open / "file.png"}) {
        test_support::write_file(file, "theirs");
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    fs::create_symlink(precious, sticky / "link.png");
    fs::create_symlink(sticky / "v.png", own / "to-v.png");
    for (const fs::path& theirs : {sticky / "v.png", own / "v.png", sticky / "file.png",
                                   open / "file.png", sticky / "link.png"}) {
        ASSERT_EQ(::lchown(theirs.c_str(), test_support::other_user, test_support::other_user), 0);
    }
    const int sticky_reader = ::open((sticky / "v.png").c_str(), O_RDONLY | O_NONBLOCK);
    const int own_reader = ::open((own / "v.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(sticky_reader, 0);
    ASSERT_GE(own_reader, 0);
    const std::string in_open_folder = " of another user (owner \"nobody\", mode 0644) in a folder "
                                       "others may write in";
    const std::string left = "; it is neither written into nor replaced";
    const struct {
        fs::path name;
        int reader;
        std::string refusal; // empty when the name is written
    } cases[] = {
        {sticky / "v.png", sticky_reader, "it is a pipe" + in_open_folder + left},
        {sticky / "file.png", -1, "it is a file" + in_open_folder + left},
        {open / "file.png", -1,
         "it passes through " + command_line::quoted(open) +
             ", which may be written in by anyone (owner \"root\", mode 0777), so others could "
             "plant links or swap folders in it; nothing is written there"},
        {sticky / "link.png", -1,
         "it is a link of another user (owner \"nobody\", mode 0777) in a folder others may "
         "write in" +
             left},
        {own / "to-v.png", sticky_reader,
         "it leads to " + command_line::quoted(sticky / "v.png") + ", a pipe" + in_open_folder +
             "; it is not written into"},
        {own / "v.png", own_reader, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        ASSERT_EQ(::lstat(c.name.c_str(), &before), 0);
        WholeFile file(c.name);
        file.write("picture", 7);
        EXPECT_EQ(file.commit(), c.refusal.empty()) << file.failure();
        if (!c.refusal.empty()) {
            EXPECT_EQ(file.error(), EPERM);
            EXPECT_EQ(file.failure(),
                      "cannot write " + command_line::quoted(c.name) + ": " + c.refusal);
        }
        if (c.reader >= 0) {
            expect_received(c.reader, c.refusal.empty() ? "picture" : "");
        }
        struct stat after {};
        ASSERT_EQ(::lstat(c.name.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the name stands for what it stood for";
    }
    ::close(sticky_reader);
    ::close(own_reader);
    EXPECT_EQ(test_support::read_file(sticky / "file.png"), "theirs");
    EXPECT_EQ(test_support::read_file(open / "file.png"), "theirs");
    EXPECT_EQ(test_support::read_file(precious), "precious");
    for (const fs::path& folder : {sticky, open, own}) {
        EXPECT_THAT(partials(folder), testing::IsEmpty()) << folder;
    }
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

// In a shared folder (mode 1777) another user has planted pipes, which it
// holds locked and reads, files and links at names of partial files: at
// those a writer that numbered its partial files in turn would take next,
// and at others of their form. The write takes a name of its own, and
// nothing planted is removed or changed or receives a byte.
TEST_F(WholeFileTest, WhatAnotherUserPlantsAtPartialFileNamesIsLeftAlone) {
    constexpr uid_t other = test_support::other_user;
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can act as another user";
    }
    const fs::path shared = folder_.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path picture = shared / "out.png";
    const fs::path precious = folder_.path() / "precious.txt";
    test_support::write_file(precious, "precious");

    // The number the next partial file of this process would have, were
    // they numbered in turn.
    std::uint64_t next = 0;
    const std::string own = ".out.png." + std::to_string(::getpid()) + "-";
    {
        const WholeFile probe(picture);
        for (const std::string& name : partials(shared)) {
            next = std::stoull(name.substr(own.size())) + 1;
        }
    }
    enum class Kind { pipe, file, link };
    std::vector<std::pair<fs::path, Kind>> planted;
    for (std::uint64_t n = 0; n < 24; ++n) {
        planted.emplace_back(shared / (own + std::to_string(next + n) + ".partial"),
                             static_cast<Kind>(n % 3));
    }
    for (const Kind kind : {Kind::pipe, Kind::file, Kind::link}) {
        planted.emplace_back(shared / (".out.png.1-" + std::to_string(planted.size()) + ".partial"),
                             kind);
    }

    int ready[2];
    int done[2];
    int received[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(received), 0);
    const pid_t planter = ::fork();
    if (planter == 0) {
        if (::setgid(other) != 0 || ::setuid(other) != 0) {
            ::_exit(2);
        }
        std::vector<int> readers;
        for (const auto& [name, kind] : planted) {
            int made = -1;
            switch (kind) {
            case Kind::pipe:
                made = ::mkfifo(name.c_str(), 0666) == 0
                           ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK)
                           : -1;
                if (made >= 0 && ::flock(made, LOCK_EX) == 0) {
                    readers.push_back(made);
                }
                break;
            case Kind::file:
                made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                made = made >= 0 && ::write(made, "planted", 7) == 7 ? ::close(made) : -1;
                break;
            case Kind::link:
                made = ::symlink(precious.c_str(), name.c_str());
                break;
            }
            if (made < 0) {
                ::_exit(3);
            }
        }
        // Reads what came through its pipes once the test is done with them.
        char byte = 0;
        std::uint64_t total = 0;
        if (::write(ready[1], "r", 1) == 1 && ::read(done[0], &byte, 1) == 1) {
            for (const int reader : readers) {
                char bytes[4096];
                ssize_t got = 0;
                while ((got = ::read(reader, bytes, sizeof bytes)) > 0) {
                    total += static_cast<std::uint64_t>(got);
                }
            }
        }
        ::_exit(::write(received[1], &total, sizeof total) == sizeof total ? 0 : 4);
    }
    for (const int end : {ready[1], done[0], received[1]}) {
        ::close(end);
    }
    // However the test ends, the planter is let go and waited for.
    struct Ending {
        pid_t planter;
        int ends[3];
        ~Ending() {
            for (const int end : ends) {
                ::close(end);
            }
            ::waitpid(planter, nullptr, 0);
        }
    } const ending{planter, {ready[0], done[1], received[0]}};
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) {
        GTEST_SKIP() << "another user cannot plant files in the temporary folder";
    }

    int error = 0;
    EXPECT_TRUE(output_files::write_whole_file(picture, "picture", 7, error))
        << std::strerror(error);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
    for (const auto& [name, kind] : planted) {
        SCOPED_TRACE(name);
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0) {
            ADD_FAILURE() << "removed";
            continue;
        }
        EXPECT_EQ(status.st_uid, other);
        switch (kind) {
        case Kind::pipe:
            EXPECT_TRUE(S_ISFIFO(status.st_mode));
            break;
        case Kind::file:
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(test_support::read_file(name), "planted");
            break;
        case Kind::link:
            EXPECT_TRUE(S_ISLNK(status.st_mode));
            break;
        }
    }
    EXPECT_EQ(test_support::read_file(precious), "precious");
    EXPECT_EQ(partials(shared).size(), planted.size()) << "no partial file of the writer is left";

    std::uint64_t total = 0;
    EXPECT_EQ(::write(done[1], "d", 1), 1);
    EXPECT_EQ(::read(received[0], &total, sizeof total), static_cast<ssize_t>(sizeof total));
    EXPECT_EQ(total, 0u) << "bytes received through the planted pipes";
    if (fs::is_regular_file(fs::symlink_status(picture))) {
        EXPECT_EQ(test_support::read_file(picture), "picture");
    }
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
        {"/out/a\nb\tc\x1b[2J.png", ENOSPC,
         "cannot write \"/out/a\\nb\\tc\\x1b[2J.png\": the disk is full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output_files::cannot_write(c.path, c.error), c.line);
    }
}

} // namespace whole_file_test
