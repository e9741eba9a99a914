// What the plot command does in and around its output folder: it never
// writes through a link planted there, takes the driver's folders in it only
// as private folders of the user's own (closing those an earlier version
// made), refuses a path that others could change, and removes what an
// interrupted run left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/job_decoder.h"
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
         },
         "is open to other users (mode 0775)"},
        {"temp",
         [](const fs::path& folder) {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
             // Open to others instead where the folder cannot be given away.
             if (::chown(folder.c_str(), 65534, 65534) != 0) {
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
// temp/ made with the umask's mode 0755, is closed to the others and
// plotted in.
TEST_F(PlotOutputFolder, AnOutputFolderOfAnEarlierVersionIsClosedAndPlottedIn) {
    const char* const folders[] = {"printer-driver", "printer-driver/3", "temp"};
    for (const char* folder : folders) {
        fs::create_directories(output() / folder);
        ASSERT_EQ(::chmod((output() / folder).c_str(), 0755), 0);
    }
    test_support::write_file(database().string(), "an earlier database");
    test_support::write_file((output() / "job.prn").string(), "an earlier job");
    ASSERT_EQ(run({}), plot::exit_plotted) << err_.str();
    for (const char* folder : folders) {
        EXPECT_EQ(fs::status(output() / folder).permissions(), fs::perms::owner_all) << folder;
    }
    EXPECT_TRUE(jobcheck::decode_job_file((output() / "job.prn").string()).valid());
}

// The path is judged as the system follows it, links and ".." resolved: a
// folder on it that someone other than the user and root could change is
// named, and the plot refused with the arguments before anything is written.
// Giving a folder to another user or group takes root; those cases are
// skipped otherwise.
TEST_F(PlotOutputFolder, APathOthersCouldChangeIsRefusedWithTheArguments) {
    const bool root = ::geteuid() == 0;
    const fs::path mine = folder_.path() / "mine";
    const fs::path others = folder_.path() / "others";
    const fs::path grouped = folder_.path() / "grouped";
    const fs::path link = folder_.path() / "link";
    for (const fs::path& folder : {mine, others, grouped}) {
        fs::create_directory(folder);
    }
    ASSERT_EQ(::chmod(mine.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(others.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(grouped.c_str(), 0775), 0);
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(grouped.c_str(), 0, 65534), 0);
    }
    fs::create_directory_symlink(others, link);
    const std::string anyone =
        "may be written in by anyone (mode 0777), so others could plant links or swap folders "
        "in it";
    const std::string another_users = "belongs to another user and others may write in it (mode "
                                      "0777), so they could plant links or swap folders in it";
    const struct {
        fs::path output;
        std::string problem;
        bool needs_root;
    } cases[] = {
        {mine, anyone, false},
        {mine / "out", "passes through " + command_line::quoted(mine) + ", which " + anyone, false},
        {others, another_users, true},
        {others / "out",
         "passes through " + command_line::quoted(others) + ", which " + another_users, true},
        {others / "sub" / "..", "is " + command_line::quoted(others) + ", which " + another_users,
         true},
        {link / "out",
         "passes through " + command_line::quoted(others) + ", which " + another_users, true},
        {grouped / "out",
         "passes through " + command_line::quoted(grouped) +
             ", which may be written in by the group \"nogroup\", which is not the user's private "
             "group (mode 0775), so its members could plant links or swap folders in it",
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
        for (const fs::path& folder : {mine, others, grouped}) {
            EXPECT_TRUE(fs::is_empty(folder)) << folder;
        }
    }
    // Closed to others, another user's folder is one like any other the
    // user may write in.
    ASSERT_EQ(::chmod(others.c_str(), 0755), 0);
    out_.str("");
    err_.str("");
    EXPECT_EQ(plot::run_plot_command({"--output", (link / "out").string(), "--paper", "20x20"},
                                     out_, err_),
              plot::exit_plotted)
        << err_.str();
}

// A sticky folder, such as /tmp, and one that only the user's private group
// may write in (a folder made under the umask 002 of a user with a private
// group) are safe above the output folder. The plot uses the folder as the
// system resolved it: ".." of a folder not there is not made, and a link is
// followed once, when the arguments are checked.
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
    // The private group of root is root; another user's takes an account.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(grouped.c_str(), 0, 0), 0);
        outputs.emplace_back(grouped / "out", grouped / "out");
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
// will not do is named as coming from there.
TEST_F(PlotOutputFolder, AnUnusableTmpdirIsNamed) {
    const char* saved = std::getenv("TMPDIR");
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    const std::string missing = (folder_.path() / "missing").string();
    const struct {
        std::string tmpdir;
        std::string line;
    } cases[] = {
        {missing, "plot: cannot make a folder in which to check the arguments in the temporary "
                  "folder \"" +
                      missing + "\" (from TMPDIR): No such file or directory\n"},
        {"relative", "plot: cannot check the arguments in the temporary folder \"relative\" (from "
                     "TMPDIR): it is not an absolute path\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::setenv("TMPDIR", c.tmpdir.c_str(), 1), 0);
        EXPECT_EQ(run({}), plot::exit_plot_failed);
        EXPECT_EQ(err_.str(), c.line);
    }
    if (previous) {
        ::setenv("TMPDIR", previous->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

} // namespace
