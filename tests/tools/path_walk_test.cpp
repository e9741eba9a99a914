// The walk of a path that the output folder's rule and the check of an
// output name share: links and ".." resolved part by part as the system
// resolves them, as many links as the system follows, and the open files
// of the process reached through /proc.
#include "tools/output_files/path_walk.h"

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(PathWalk, ResolvesLinksAndGoingUpAsTheSystemDoes) {
    const test_support::TempFolder folder;
    const fs::path top = folder.path();
    fs::create_directories(top / "a" / "b");
    fs::create_directory_symlink("a/b", top / "to-b");
    fs::create_directory_symlink(top / "a", top / "to-a");
    test_support::write_file((top / "file").string(), "");
    const struct {
        fs::path path;
        fs::path resolved;
        std::size_t missing;
        std::size_t links;
        int error;
    } cases[] = {
        // ".." of a link's folder is the folder above where the link leads;
        // ".." of a part not there takes it back.
        {top / "to-b" / ".." / "c", top / "a" / "c", 1, 1, 0},
        {top / "to-a" / "not-there" / ".." / "b", top / "a" / "b", 0, 1, 0},
        {top / "missing" / "x" / ".." / "y", top / "missing" / "y", 2, 0, 0},
        {top / "file", top / "file", 0, 0, 0},
        {top / "file" / "x", top, 0, 0, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const output_files::PathWalk walk = output_files::walk_path(c.path.string());
        EXPECT_EQ(walk.error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(walk.resolved, c.resolved.string());
            EXPECT_EQ(walk.missing, c.missing);
        } else {
            EXPECT_EQ(walk.stopped_at, (top / "file").string());
        }
        EXPECT_EQ(walk.links.size(), c.links);
    }
}

// Forty links are followed, as the system follows them; the forty-first
// stops the walk.
TEST(PathWalk, FollowsAsManyLinksAsTheSystem) {
    const test_support::TempFolder folder;
    const fs::path top = folder.path();
    fs::create_directory(top / "end");
    for (int link = 40; link >= 0; --link) {
        const fs::path to = link == 40 ? top / "end" : top / ("link" + std::to_string(link + 1));
        fs::create_directory_symlink(to, top / ("link" + std::to_string(link)));
    }
    const output_files::PathWalk followed = output_files::walk_path((top / "link1").string());
    EXPECT_EQ(followed.error, 0);
    EXPECT_EQ(followed.resolved, (top / "end").string());
    EXPECT_EQ(followed.links.size(), 40u);
    std::error_code error;
    EXPECT_TRUE(fs::is_directory(top / "link1", error)) << "the system follows them too";
    const output_files::PathWalk stopped = output_files::walk_path((top / "link0").string());
    EXPECT_EQ(stopped.error, ELOOP);
    EXPECT_EQ(stopped.stopped_at, (top / "link40").string());
    EXPECT_FALSE(fs::is_directory(top / "link0", error));
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels) << "the system stops there too";
}

// A name in the process's list of open files ends on the link of the list:
// one to a file is followed to the file's path, one to a pipe is left for
// the system to resolve.
TEST(PathWalk, AnOpenFileOfTheProcessEndsOnItsLinkInTheList) {
    const test_support::TempFolder folder;
    const std::string file = folder.file("open.txt");
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    int ends[2];
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::string list = "/proc/" + std::to_string(::getpid()) + "/fd/";
    const struct {
        int descriptor;
        std::string resolved;
    } cases[] = {
        {descriptor, file},
        {ends[1], list + std::to_string(ends[1])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        const output_files::PathWalk walk =
            output_files::walk_path("/dev/fd/" + std::to_string(c.descriptor));
        EXPECT_EQ(walk.error, 0);
        EXPECT_EQ(walk.resolved, c.resolved);
        ASSERT_FALSE(walk.links.empty());
        EXPECT_EQ(walk.links.back().path, list + std::to_string(c.descriptor));
        EXPECT_TRUE(walk.links.back().in_process_files);
        EXPECT_TRUE(walk.links.back().last);
    }
    ::close(descriptor);
    ::close(ends[0]);
    ::close(ends[1]);
}

// A path of any depth takes a few descriptors, as a short one does: only the
// folder reached is held, and one above it is opened again, as ".." of the
// one below, when the walk goes back up. The walks run in a child with its
// standard streams and room for three more alone.
TEST(PathWalk, ADeepPathTakesNoMoreDescriptorsThanAShortOne) {
    const test_support::TempFolder folder;
    fs::path deep = folder.path();
    for (int depth = 0; depth < 24; ++depth) {
        deep /= "d" + std::to_string(depth);
    }
    fs::create_directories(deep);
    const fs::path up_and_missing = deep / ".." / ".." / "x";
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            if (!test_support::keep_standard_streams_with_room_for(3)) {
                return 255;
            }
            const bool down_resolved = [&] {
                const output_files::PathWalk down = output_files::walk_path(deep.string());
                return down.error == 0 && down.end.valid() && down.folder.valid() &&
                       down.resolved == deep.string();
            }();
            if (!down_resolved) {
                return 1;
            }
            const output_files::PathWalk up = output_files::walk_path(up_and_missing.string());
            const bool up_resolved =
                up.error == 0 && up.missing == 1 && up.folder.valid() &&
                up.resolved == (deep.parent_path().parent_path() / "x").string();
            return up_resolved ? 0 : 2;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

} // namespace
