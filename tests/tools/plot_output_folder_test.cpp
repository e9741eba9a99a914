// What the plot command does in and around its output folder: it never
// writes through a link planted there, takes the driver's folders in it only
// as private folders of the user's own (closing those an earlier version
// made), refuses a path that others could change, and removes what an
// interrupted run left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/private_mounts.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/platform/tmpdir_setting.h"
#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/output_files/before_use.h"
#include "tools/output_files/private_group.h"
#include "tools/plot/plot_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

class PlotOutputFolder : public testing::Test {
  protected:
    int run(const std::vector<std::string>& options, const fs::path& plugins = {}) {
        std::vector<std::string> arguments = {"--output", output().string(), "--paper", "20x20"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        out_.str("");
        err_.str("");
        return plot::run_plot_command(arguments, plugins, out_, err_);
    }
    fs::path output() const { return folder_.path() / "out"; }
    fs::path database() const { return output() / "printer-driver" / "3" / "LXDB2200.CIP"; }

    test_support::TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// Links at the names of the files the plot writes, made before the run as
// another user could: each is replaced by the file, and what it names keeps
// its bytes.
TEST_F(PlotOutputFolder, ALinkAtTheNameOfAFileItWritesIsReplacedNotFollowed) {
    const fs::path outside = folder_.path() / "someone else's file";
    test_support::write_file(outside.string(), "kept");
    fs::create_directories(database().parent_path());
    fs::permissions(output() / "printer-driver", fs::perms::owner_all);
    fs::permissions(database().parent_path(), fs::perms::owner_all);
    for (const fs::path& name :
         {database(), output() / "job.prn", output() / "jobcheck.txt", output() / "page.png"}) {
        fs::create_symlink(outside, name);
    }
    ASSERT_EQ(run({}), plot::exit_plotted) << err_.str();
    EXPECT_EQ(test_support::read_file(outside.string()), "kept");
    for (const fs::path& name :
         {database(), output() / "job.prn", output() / "jobcheck.txt", output() / "page.png"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
    }
    EXPECT_TRUE(jobcheck::decode_job_file((output() / "job.prn").string()).valid());
}

// The folders the plot makes for the driver must be real folders of the
// user's own that no one else may enter; anything else is named and fails
// the plot before the driver is given the folder.
TEST_F(PlotOutputFolder, TheDriversFoldersMustBePrivateFoldersOfTheUsersOwn) {
    const fs::path elsewhere = folder_.path() / "elsewhere";
    const struct {
        const char* folder;
        std::function<void(const fs::path&)> make;
        const char* problem;
    } cases[] = {
        {"printer-driver",
         [&](const fs::path& folder) { fs::create_directory_symlink(elsewhere, folder); },
         "is a symbolic link"},
        {"printer-driver",
         [](const fs::path& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0775);
             // Open to others instead where the folder cannot be given to a
             // shared group.
             if (::chown(folder.c_str(), static_cast<uid_t>(-1), test_support::other_user) != 0) {
                 ::chmod(folder.c_str(), 0777);
             }
         },
         ::geteuid() == 0 ? "is open to other users (mode 0775)"
                          : "is open to other users (mode 0777)"},
        {"temp",
         [](const fs::path& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
             // Open to others instead where the folder cannot be given away.
             if (::chown(folder.c_str(), test_support::other_user, test_support::other_user) != 0) {
                 ::chmod(folder.c_str(), 0757);
             }
         },
         ::geteuid() == 0 ? "belongs to another user" : "is open to other users (mode 0757)"},
        {"printer-driver/3",
         [](const fs::path& folder) {
             fs::create_directories(folder);
             fs::permissions(folder.parent_path(), fs::perms::owner_all);
             ::chmod(folder.c_str(), 0777);
         },
         "is open to other users (mode 0777)"},
        {"printer-driver/3",
         [](const fs::path& folder) {
             fs::create_directory(folder.parent_path());
             fs::permissions(folder.parent_path(), fs::perms::owner_all);
             test_support::write_file(folder.string(), "a file");
         },
         "is not a folder"},
        {"temp", [&](const fs::path& folder) { fs::create_directory_symlink(elsewhere, folder); },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.problem);
        fs::remove_all(output());
        fs::remove_all(elsewhere);
        fs::create_directories(output());
        fs::create_directory(elsewhere);
        ::chmod(elsewhere.c_str(), 0700);
        const fs::path folder = output() / c.folder;
        c.make(folder);
        EXPECT_EQ(run({}), plot::exit_plot_failed);
        EXPECT_EQ(err_.str(), "plot: the folder " + command_line::quoted(folder) + " " + c.problem +
                                  "; it must be a folder of the user's own that no one else may "
                                  "enter\n");
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written through the link";
        EXPECT_FALSE(fs::exists(output() / "job.prn"));
    }
}

// A folder of an earlier version, printer-driver/, printer-driver/3/ and
// temp/ made with the umask's mode 0755, or 0775 under the umask 002 of a
// user with a private group, is closed to the others and plotted in.
TEST_F(PlotOutputFolder, AnOutputFolderOfAnEarlierVersionIsClosedAndPlottedIn) {
    const char* const folders[] = {"printer-driver", "printer-driver/3", "temp"};
    std::vector<mode_t> modes = {0755};
    // The folders are made with the user's group.
    if (output_files::private_group(::getegid())) {
        modes.push_back(0775);
    }
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        fs::remove_all(output());
        for (const char* folder : folders) {
            fs::create_directories(output() / folder);
            ASSERT_EQ(::chmod((output() / folder).c_str(), mode), 0);
        }
        test_support::write_file(database().string(), "an earlier database");
        test_support::write_file((output() / "job.prn").string(), "an earlier job");
        ASSERT_EQ(run({}), plot::exit_plotted) << err_.str();
        for (const char* folder : folders) {
            EXPECT_EQ(fs::status(output() / folder).permissions(), fs::perms::owner_all) << folder;
        }
        EXPECT_TRUE(jobcheck::decode_job_file((output() / "job.prn").string()).valid());
    }
}

// The path is judged as the system follows it, links and ".." resolved: a
// folder on it or a link it follows that someone other than the user and
// root could change is named with its owner and mode, and the plot refused
// with the arguments before anything is written. Such are another user's
// folder above the output folder, whatever its mode (its owner can rename
// the output folder away and put a link in its place), another user's link
// in a sticky folder, and a folder others may write in, the output folder
// itself even when it is sticky. Giving a folder or a link to another user
// or group takes root; those cases are skipped otherwise.
TEST_F(PlotOutputFolder, APathOthersCouldChangeIsRefusedWithTheArguments) {
    const bool root = ::geteuid() == 0;
    const std::string me = command_line::quoted_text(::getpwuid(::geteuid())->pw_name);
    const fs::path mine = folder_.path() / "mine";
    const fs::path mine_sticky = folder_.path() / "mine-sticky";
    const fs::path others = folder_.path() / "others";
    const fs::path others_closed = folder_.path() / "others-closed";
    const fs::path others_sticky = folder_.path() / "others-sticky";
    const fs::path grouped = folder_.path() / "grouped";
    const fs::path sticky = folder_.path() / "sticky";
    const fs::path link = folder_.path() / "link";
    const fs::path others_link = sticky / "alice-plot";
    const std::vector<std::pair<fs::path, mode_t>> folders = {
        {mine, 0777},           {mine_sticky, 01777}, {others, 0777}, {others_closed, 0755},
        {others_sticky, 01775}, {grouped, 0775},      {sticky, 01777}};
    for (const auto& [folder, mode] : folders) {
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    }
    fs::create_directory_symlink(others, link);
    fs::create_directory_symlink(folder_.path(), others_link);
    if (root) {
        for (const fs::path& folder : {others, others_closed, others_sticky}) {
            ASSERT_EQ(::chown(folder.c_str(), test_support::other_user, test_support::other_user),
                      0);
        }
        ASSERT_EQ(::chown(grouped.c_str(), 0, test_support::other_user), 0);
        ASSERT_EQ(::lchown(others_link.c_str(), test_support::other_user, test_support::other_user),
                  0);
    }
    const auto anyone = [&](const char* mode, const char* could) {
        return "may be written in by anyone (owner " + me + ", mode " + mode + "), so others " +
               could;
    };
    const auto another_users = [](const char* mode) {
        return std::string("belongs to another user (owner \"nobody\", mode ") + mode +
               "), who could plant links or swap folders in it";
    };
    const auto passes = [](const fs::path& folder, const std::string& why) {
        return "passes through " + command_line::quoted(folder) + ", which " + why;
    };
    const char* swap = "could plant links or swap folders in it";
    const std::string link_of_another_user =
        "is a link of another user (owner \"nobody\", mode 0777), who could change where it "
        "leads";
    const struct {
        fs::path output;
        std::string problem;
        bool needs_root;
    } cases[] = {
        {mine, anyone("0777", swap), false},
        {mine / "out", passes(mine, anyone("0777", swap)), false},
        {mine_sticky, anyone("1777", "could plant links, pipes or files in it"), false},
        {others, another_users("0777"), true},
        {others / "out", passes(others, another_users("0777")), true},
        {others / "sub" / "..",
         "is " + command_line::quoted(others) + ", which " + another_users("0777"), true},
        {link / "out", passes(others, another_users("0777")), true},
        {others_closed / "out", passes(others_closed, another_users("0755")), true},
        {others_sticky / "out", passes(others_sticky, another_users("1775")), true},
        {others_link, link_of_another_user, true},
        {others_link / "out", passes(others_link, link_of_another_user), true},
        {grouped / "out",
         passes(grouped, "may be written in by the group \"nogroup\", which is not the user's "
                         "private group (owner \"root\", mode 0775), so its members could plant "
                         "links or swap folders in it"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        if (c.needs_root && !root) {
            continue;
        }
        out_.str("");
        err_.str("");
        EXPECT_EQ(
            plot::run_plot_command({"--output", c.output.string(), "--paper", "20x20"}, out_, err_),
            command_line::exit_usage);
        EXPECT_EQ(err_.str(),
                  "plot: --output: " + command_line::quoted(c.output) + " " + c.problem + "\n");
        for (const auto& [folder, mode] : folders) {
            EXPECT_TRUE(folder == sticky || fs::is_empty(folder)) << folder;
        }
        EXPECT_FALSE(fs::exists(folder_.path() / "out"));
    }
}

// What the test control puts at the name "aout" when it is about to be made
// or opened: another user's link to the folder, or another user's folder
// that anyone may write in.
enum class Planted { link, folder };
Planted g_planted = Planted::link;
fs::path g_link_target;

void plant_at_aout(int folder, const char* name) noexcept {
    if (std::string_view(name) != "aout") {
        return;
    }
    if (g_planted == Planted::link) {
        ::symlinkat(g_link_target.c_str(), folder, name);
    } else if (::mkdirat(folder, name, 0777) == 0) {
        ::fchmodat(folder, name, 0777, 0);
    }
    ::fchownat(folder, name, test_support::other_user, test_support::other_user,
               AT_SYMLINK_NOFOLLOW);
}

// Another user's link or folder put at a name of the output folder's path
// that was not there, between the judgement of the folder above it and the
// making of the name (the step the test control reaches, without timing),
// is judged as found: the plot refuses it with exit status 2, and nothing is
// made through it or anywhere else. Giving a link or a folder away takes
// root.
TEST_F(PlotOutputFolder, WhatIsPutAtAMissingNameBeforeItIsMadeIsJudgedAsFound) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can give a link away";
    }
    const fs::path shared = folder_.path() / "shared";
    const fs::path catcher = folder_.path() / "catch";
    for (const auto& [folder, mode] : {std::pair{shared, 01777}, {catcher, 0777}}) {
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(::chown(catcher.c_str(), test_support::other_user, test_support::other_user), 0);
    g_link_target = catcher;
    const fs::path aout = shared / "aout";
    const fs::path output = aout / "sub";
    const struct {
        Planted planted;
        std::string why;
    } cases[] = {
        {Planted::link, "is a link of another user (owner \"nobody\", mode 0777), who could "
                        "change where it leads"},
        {Planted::folder, "belongs to another user (owner \"nobody\", mode 0777), who could plant "
                          "links or swap folders in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(aout);
        g_planted = c.planted;
        out_.str("");
        err_.str("");
        output_files::call_before_use(plant_at_aout);
        const int status =
            plot::run_plot_command({"--output", output.string(), "--paper", "20x20"}, out_, err_);
        output_files::call_before_use(nullptr);
        EXPECT_EQ(status, command_line::exit_usage);
        EXPECT_EQ(err_.str(), "plot: the output folder " + command_line::quoted(output) +
                                  " passes through " + command_line::quoted(aout) + ", which " +
                                  c.why + "\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(aout))) << "nothing was planted";
        EXPECT_TRUE(fs::is_empty(catcher));
        EXPECT_TRUE(fs::is_symlink(aout) || fs::is_empty(aout));
    }
}

// The folder the test control makes at the name of a missing TMPDIR, as
// another user could once it was judged: one anyone may write in.
fs::path g_missing_tmpdir;

void plant_tmpdir(int, const char*) noexcept {
    if (::mkdir(g_missing_tmpdir.c_str(), 0777) == 0) {
        ::chmod(g_missing_tmpdir.c_str(), 0777);
        ::chown(g_missing_tmpdir.c_str(), test_support::other_user, test_support::other_user);
    }
}

// A TMPDIR that is not there when it is judged is not looked up again: what
// another user puts at its name afterwards (at any step the test control
// reaches) gets no scratch folder, and the plot fails with the line that
// the temporary folder is not there. Giving a folder away takes root.
TEST_F(PlotOutputFolder, ATmpdirMissingWhenJudgedIsNotTakenLater) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can give a folder away";
    }
    const fs::path shared = folder_.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    g_missing_tmpdir = shared / "tmp";
    const test_support::TmpdirSetting tmpdir(g_missing_tmpdir);
    output_files::call_before_use(plant_tmpdir);
    const int status = run({});
    output_files::call_before_use(nullptr);
    EXPECT_EQ(status, plot::exit_plot_failed);
    EXPECT_EQ(err_.str(),
              "plot: cannot make a folder in which to check the arguments in the temporary "
              "folder " +
                  command_line::quoted(g_missing_tmpdir) +
                  " (from TMPDIR): No such file or directory\n");
    EXPECT_TRUE(!fs::exists(g_missing_tmpdir) || fs::is_empty(g_missing_tmpdir));
    EXPECT_FALSE(fs::exists(output()));
}

// An output folder named through the system's process files, as the current
// folder (/proc/self/cwd) or an open folder (/dev/fd/3), is walked along the
// path it stands for: one inside a folder the user cannot examine (another
// user's, closed after the user went in) is refused as on any other path,
// and nothing is written in it. The user is played by another user in a
// child process, which takes root.
TEST_F(PlotOutputFolder, AFolderNamedThroughTheProcessFilesIsJudgedByItsPath) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can play another user";
    }
    const fs::path closed = folder_.path() / "closed";
    const fs::path inside = closed / "inside";
    fs::create_directories(inside);
    ASSERT_EQ(::chown(inside.c_str(), test_support::other_user, test_support::other_user), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0711), 0);
    const std::string said = folder_.file("said.txt");
    for (const std::string name : {"/proc/self/cwd", "/dev/fd/3"}) {
        SCOPED_TRACE(name);
        test_support::write_file(said, "");
        ASSERT_EQ(::chown(said.c_str(), test_support::other_user, test_support::other_user), 0);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                const int folder = ::open(inside.c_str(), O_RDONLY | O_DIRECTORY);
                if (::chdir(inside.c_str()) != 0 || folder < 0 || ::dup2(folder, 3) != 3 ||
                    !test_support::become_other_user()) {
                    return 100;
                }
                std::ostringstream out;
                std::ostringstream err;
                const int status =
                    plot::run_plot_command({"--output", name, "--paper", "20x20"}, out, err);
                test_support::write_file(said, err.str());
                return status;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(test_support::exited_with(end, command_line::exit_usage)) << end.status;
        EXPECT_EQ(test_support::read_file(said),
                  "plot: --output: \"" + name + "\" cannot be examined: " +
                      command_line::quoted(inside) + ": Permission denied\n");
        EXPECT_TRUE(fs::is_empty(inside));
    }
}

// The user's private group is judged by the account and group databases as
// the system reads them, here stand-ins of the test's own mounted over the
// machine's in a child process: root's group 0 is root's private group, so
// that a folder root:root 0775 above the output folder is accepted, until
// another account has group 0 as its primary group, or a second group entry
// of number 0 lists another user; such a folder is then refused with the
// arguments. Mounting takes root.
TEST_F(PlotOutputFolder, EveryAccountAndGroupEntryOfThePrivateGroupCounts) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can mount stand-ins of the databases";
    }
    const fs::path grouped = folder_.path() / "grouped";
    fs::create_directory(grouped);
    ASSERT_EQ(::chown(grouped.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(grouped.c_str(), 0775), 0);
    const std::string accounts = "root:x:0:0:root:/root:/bin/sh\n"
                                 "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n";
    const std::string groups = "root:x:0:\nnogroup:x:65534:\n";
    const std::string refusal =
        "plot: --output: " + command_line::quoted(grouped / "out") + " passes through " +
        command_line::quoted(grouped) +
        ", which may be written in by the group \"root\", which is not the user's private "
        "group (owner \"root\", mode 0775), so its members could plant links or swap folders "
        "in it\n";
    const struct {
        const char* what;
        std::string accounts;
        std::string groups;
        int status;
        std::string said;
    } cases[] = {
        {"root's own", accounts, groups, plot::exit_plotted, ""},
        {"another account's primary group", accounts + "operator:x:37:0::/:/usr/sbin/nologin\n",
         groups, command_line::exit_usage, refusal},
        {"a second entry of the number", accounts, groups + "wheel:x:0:nobody\n",
         command_line::exit_usage, refusal},
    };
    const fs::path passwd = folder_.path() / "passwd";
    const fs::path group = folder_.path() / "group";
    const std::string said = folder_.file("said.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(grouped / "out");
        test_support::write_file(passwd.string(), c.accounts);
        test_support::write_file(group.string(), c.groups);
        test_support::write_file(said, "");
        const test_support::ChildEnd end = test_support::run_with_stand_ins(
            {{"/etc/passwd", passwd}, {"/etc/group", group}},
            [&] {
                std::ostringstream out;
                std::ostringstream err;
                const int status = plot::run_plot_command(
                    {"--output", (grouped / "out").string(), "--paper", "20x20"}, out, err);
                test_support::write_file(said, err.str());
                return status;
            },
            std::chrono::seconds(120));
        if (test_support::exited_with(end, test_support::no_private_mounts)) {
            GTEST_SKIP() << "no mounts of its own for a child process";
        }
        EXPECT_TRUE(test_support::exited_with(end, c.status)) << end.status;
        EXPECT_EQ(test_support::read_file(said), c.said);
    }
}

// A sticky folder of root's, such as /tmp, is safe above the output folder,
// and one that only the user's private group may write in (a folder made
// under the umask 002 of a user with a private group) above it and as the
// output folder itself. The plot uses the folder as the system resolved it:
// ".." of a folder not there is not made, and a link is followed once, when
// the arguments are checked.
TEST_F(PlotOutputFolder, StickyAndPrivateGroupFoldersAboveItAreAccepted) {
    const fs::path sticky = folder_.path() / "sticky";
    const fs::path grouped = folder_.path() / "grouped";
    const fs::path link = folder_.path() / "link";
    fs::create_directory(sticky);
    fs::create_directory(grouped);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(grouped.c_str(), 0775), 0);
    fs::create_directory_symlink(sticky, link);
    std::vector<std::pair<fs::path, fs::path>> outputs = {
        {link / "missing" / ".." / "out", sticky / "out"}};
    // The private group of root is root's group where no other account has
    // it; another user's takes an account.
    if (::geteuid() == 0 && output_files::private_group(0)) {
        ASSERT_EQ(::chown(grouped.c_str(), 0, 0), 0);
        outputs.emplace_back(grouped / "out", grouped / "out");
        outputs.emplace_back(grouped, grouped);
    }
    for (const auto& [output, resolved] : outputs) {
        SCOPED_TRACE(output);
        out_.str("");
        err_.str("");
        ASSERT_EQ(
            plot::run_plot_command({"--output", output.string(), "--paper", "20x20"}, out_, err_),
            plot::exit_plotted)
            << err_.str();
        EXPECT_THAT(out_.str(), HasSubstr("job: " + command_line::quoted(resolved / "job.prn")));
        EXPECT_TRUE(jobcheck::decode_job_file((resolved / "job.prn").string()).valid());
    }
    EXPECT_FALSE(fs::exists(sticky / "missing"));
}

// The process's umask while the object lives.
class UmaskSetting {
  public:
    explicit UmaskSetting(mode_t mask) : m_before(::umask(mask)) {}
    ~UmaskSetting() { ::umask(m_before); }
    UmaskSetting(const UmaskSetting&) = delete;
    UmaskSetting& operator=(const UmaskSetting&) = delete;

  private:
    mode_t m_before;
};

// The output folder and the folders above it that the plot makes are
// written in by the user alone whatever the umask, which may still keep
// others from reading them, so that this plot and every later one take
// them.
TEST_F(PlotOutputFolder, TheFoldersItMakesAreTheUsersAloneWhateverTheUmask) {
    const struct {
        mode_t umask;
        fs::perms made;
    } cases[] = {
        {000, fs::perms(0755)},
        {002, fs::perms(0755)},
        {022, fs::perms(0755)},
        {077, fs::perms(0700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const fs::path made = folder_.path() / ("new" + std::to_string(c.umask)) / "folder";
        const UmaskSetting umask(c.umask);
        for (const char* run : {"the first run", "a later run"}) {
            out_.str("");
            err_.str("");
            EXPECT_EQ(
                plot::run_plot_command({"--output", made.string(), "--paper", "20x20"}, out_, err_),
                plot::exit_plotted)
                << run << ": " << err_.str();
        }
        for (const fs::path& folder : {made, made.parent_path()}) {
            EXPECT_EQ(fs::status(folder).permissions(), c.made) << folder;
        }
    }
}

// What a run that was stopped while it wrote its outputs left is removed by
// the next run; the partial files of other names are not touched.
TEST_F(PlotOutputFolder, ANewRunRemovesThePartialFilesOfAnInterruptedOne) {
    fs::create_directories(output());
    const std::vector<std::string> left = {".job.prn.4321-1.partial", ".page.png.4321-3.partial",
                                           ".jobcheck.txt.4321-2.partial"};
    for (const std::string& name : left) {
        test_support::write_file((output() / name).string(), "cut short");
    }
    test_support::write_file((output() / ".notes.txt.4321-1.partial").string(), "not ours");
    ASSERT_EQ(run({}), plot::exit_plotted) << err_.str();
    for (const std::string& name : left) {
        EXPECT_FALSE(fs::exists(output() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(output() / ".notes.txt.4321-1.partial"));
}

// A language build cut short is refused as the host refuses it: one line
// naming the file, exit status 2, and nothing written.
TEST_F(PlotOutputFolder, ADamagedBuildIsNamedWithoutASignal) {
    const fs::path plugins = folder_.path() / "plugins";
    fs::create_directory(plugins);
    const fs::path built(RSTDV_PLUGIN_DIR);
    test_support::write_cut_copy((built / "rstdvex10_10.hdi").string(),
                                 (plugins / "rstdvex10_10.hdi").string(), 5000);
    fs::copy_file(built / "rstdvex10_10Res.dll", plugins / "rstdvex10_10Res.dll");
    EXPECT_EQ(run({}, plugins), command_line::exit_usage);
    EXPECT_EQ(err_.str(), "plot: cannot load the build " +
                              command_line::quoted(plugins / "rstdvex10_10.hdi") +
                              ": it is not a whole module (cut short or damaged)\n");
    EXPECT_FALSE(fs::exists(output()));
}

// A build's description file cut short (inside a node's name, where a copy
// could end) or that is a link to /dev/zero, a
// pipe at the name of one of the build's files, and a module whose first
// program header is no longer a loadable segment: each refuses the build
// with one line naming the file, exit status 2 and nothing written. Each
// plot runs in a child process, so that a signal, an abort or a wait fails
// the test instead of ending or holding it up.
TEST_F(PlotOutputFolder, ADamagedBuildFileIsNamedWithoutASignalOrAWait) {
    const fs::path built(RSTDV_PLUGIN_DIR);
    const auto plugins_without = [&](const std::string& name, const char* left_out) {
        const fs::path plugins = folder_.path() / name;
        fs::create_directory(plugins);
        for (const char* file : {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
            if (std::string(file) != left_out) {
                fs::copy_file(built / file, plugins / file);
            }
        }
        return plugins;
    };
    const auto description_refused = [](const fs::path& plugins, const std::string& reason) {
        return "plot: cannot load the build's description file " +
               command_line::quoted(plugins / "rstdvex10_10.DRC") + ": " + reason + "\n";
    };
    const auto cut_at = [&](int length) {
        const fs::path plugins =
            plugins_without("cut" + std::to_string(length), "rstdvex10_10.DRC");
        test_support::write_cut_copy((built / "rstdvex10_10.DRC").string(),
                                     (plugins / "rstdvex10_10.DRC").string(), length);
        return plugins;
    };
    const fs::path cut120 = cut_at(120);
    const fs::path cut567 = cut_at(567);
    const fs::path cut2371 = cut_at(2371);
    const fs::path endless = plugins_without("endless", "rstdvex10_10.DRC");
    fs::create_symlink("/dev/zero", endless / "rstdvex10_10.DRC");
    const fs::path description_pipe = plugins_without("description_pipe", "rstdvex10_10.DRC");
    ASSERT_EQ(::mkfifo((description_pipe / "rstdvex10_10.DRC").c_str(), 0600), 0);
    const fs::path module_pipe = plugins_without("module_pipe", "rstdvex10_10.hdi");
    ASSERT_EQ(::mkfifo((module_pipe / "rstdvex10_10.hdi").c_str(), 0600), 0);
    const fs::path unloaded_segment = plugins_without("unloaded_segment", "rstdvex10_10.hdi");
    std::string module = test_support::read_file((built / "rstdvex10_10.hdi").string());
    module.at(64) = 0;
    test_support::write_file((unloaded_segment / "rstdvex10_10.hdi").string(), module);
    const struct {
        fs::path plugins;
        std::string line;
    } refusals[] = {
        {cut120, description_refused(cut120, "line 4: node header without ']'")},
        {cut567, description_refused(cut567, "line 16: node header without ']'")},
        {cut2371, description_refused(cut2371, "line 79: node header without ']'")},
        {endless, description_refused(endless, "it is not a regular file")},
        {description_pipe, description_refused(description_pipe, "it is not a regular file")},
        {module_pipe, "plot: cannot load the build " +
                          command_line::quoted(module_pipe / "rstdvex10_10.hdi") +
                          ": it is not a regular file\n"},
        {unloaded_segment, "plot: cannot load the build " +
                               command_line::quoted(unloaded_segment / "rstdvex10_10.hdi") +
                               ": it is not a whole module (cut short or damaged)\n"},
    };
    const std::string said = folder_.file("said.txt");
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.plugins.string());
        fs::remove(said);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                const int status = run({}, refusal.plugins);
                test_support::write_file(said, err_.str());
                return status;
            },
            std::chrono::seconds(60));
        EXPECT_FALSE(end.timed_out);
        EXPECT_TRUE(test_support::exited_with(end, command_line::exit_usage));
        EXPECT_EQ(fs::exists(said) ? test_support::read_file(said) : "", refusal.line);
        EXPECT_FALSE(fs::exists(output()));
    }
}

// The folder in which the arguments are checked comes from TMPDIR; one that
// will not do is named as coming from there. One that others could change
// is judged as a folder above the output folder is, and refused with exit
// status 2 before anything is made in it or the output folder is touched.
// Giving a folder to another user takes root; that case is skipped
// otherwise.
TEST_F(PlotOutputFolder, AnUnusableTmpdirIsNamed) {
    const std::string me = command_line::quoted_text(::getpwuid(::geteuid())->pw_name);
    const std::string missing = (folder_.path() / "missing").string();
    const fs::path open = folder_.path() / "open";
    const fs::path others = folder_.path() / "others";
    for (const fs::path& folder : {open, others}) {
        fs::create_directory(folder);
    }
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const bool given_away =
        ::chown(others.c_str(), test_support::other_user, test_support::other_user) == 0;
    const struct {
        std::string tmpdir;
        int status;
        std::string line;
    } cases[] = {
        {missing, plot::exit_plot_failed,
         "plot: cannot make a folder in which to check the arguments in the temporary folder \"" +
             missing + "\" (from TMPDIR): No such file or directory\n"},
        {"relative", plot::exit_plot_failed,
         "plot: cannot check the arguments in the temporary folder \"relative\" (from TMPDIR): "
         "it is not an absolute path\n"},
        {open.string(), command_line::exit_usage,
         "plot: the temporary folder " + command_line::quoted(open) +
             " (from TMPDIR) may be written in by anyone (owner " + me +
             ", mode 0777), so others could plant links or swap folders in it\n"},
        {others.string(), command_line::exit_usage,
         "plot: the temporary folder " + command_line::quoted(others) +
             " (from TMPDIR) belongs to another user (owner \"nobody\", mode 0755), who could "
             "plant links or swap folders in it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        if (c.tmpdir == others.string() && !given_away) {
            continue;
        }
        const test_support::TmpdirSetting tmpdir(c.tmpdir);
        EXPECT_EQ(run({}), c.status);
        EXPECT_EQ(err_.str(), c.line);
        EXPECT_FALSE(fs::exists(output()));
        for (const fs::path& folder : {open, others}) {
            EXPECT_TRUE(fs::is_empty(folder)) << folder;
        }
    }
}

} // namespace
