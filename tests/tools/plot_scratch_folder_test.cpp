// The plot's scratch folder in $TMPDIR ("plot-XXXXXX", where the arguments
// are checked): gone when the plot is interrupted, as a process, while the
// folder is there; one that a plot left when it was killed is removed by the
// next plot, and every other folder is left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/platform/tmpdir_setting.h"
#include "tools/plot/plot_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The scratch folders of plots (and what looks like them) in the folder.
std::vector<fs::path> scratch_folders_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("plot-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The processes the process made that are still there.
std::vector<pid_t> children_of(pid_t process) {
    const std::string id = std::to_string(process);
    std::ifstream list("/proc/" + id + "/task/" + id + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;) {
        children.push_back(child);
    }
    return children;
}

// Whether the process is stopped, or gone.
bool stopped_or_gone(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(") ") == std::string::npos) {
        return true;
    }
    const char state = line.at(line.rfind(") ") + 2);
    return state == 'T' || state == 't' || state == 'Z';
}

// Whether the signal waits for the process to take it, or the process is
// gone.
bool pending_or_gone(pid_t process, int signal) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    if (!status) {
        return true;
    }
    bool pending = false;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            pending = pending || ((mask >> (signal - 1)) & 1) != 0;
        }
    }
    return pending;
}

// Waits a few seconds at most for the condition to hold of each process.
void wait_for_each(const std::vector<pid_t>& processes, const std::function<bool(pid_t)>& holds) {
    for (const pid_t process : processes) {
        for (int tries = 0; tries < 100000 && !holds(process); ++tries) {
            ::usleep(50);
        }
    }
}

// Who an interrupt goes to: the plot's process group, as a terminal sends
// Ctrl-C or a hang-up, or the command's process alone, as `kill PID` sends
// it.
enum class Sent { to_the_group, to_the_command };

// A plot command as a process of its own, the leader of a process group of
// its own, with TMPDIR set, its output streams dropped, which the test stops
// and lets go on at will: the command and the process in which it runs the
// plot. It starts with the interrupt to ignore, if any, ignored, as nohup
// starts a command with SIGHUP ignored.
class SteppedPlot {
  public:
    SteppedPlot(const fs::path& tmpdir, const fs::path& output, int ignored = 0)
        : m_tmpdir(tmpdir) {
        std::vector<std::string> arguments = {PLOT_COMMAND, "--output", output.string(), "--paper",
                                              "20x20"};
        std::vector<std::string> environment = {"TMPDIR=" + tmpdir.string()};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (!std::string(*variable).starts_with("TMPDIR=")) {
                environment.emplace_back(*variable);
            }
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The interrupts as a shell in the foreground gives them, whatever
        // this process was given, but the one to ignore, which the plot
        // takes over ignored from this process while it starts.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t interrupts;
        sigemptyset(&interrupts);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            if (signal != ignored) {
                sigaddset(&interrupts, signal);
            }
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        if (ignored != 0) {
            ::sigaction(ignored, &ignore, &before);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &interrupts);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                  POSIX_SPAWN_SETPGROUP);
        if (posix_spawn(&m_pid, PLOT_COMMAND, &actions, &attributes, argv.data(), envp.data()) !=
            0) {
            m_pid = -1;
        }
        if (ignored != 0) {
            ::sigaction(ignored, &before, nullptr);
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SteppedPlot() {
        if (m_pid > 0) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SteppedPlot(const SteppedPlot&) = delete;
    SteppedPlot& operator=(const SteppedPlot&) = delete;

    // Lets the plot run in steps of a tenth of a millisecond until a scratch
    // folder in TMPDIR holds the entry (the folder itself for an empty one),
    // and leaves it stopped there; false when it ended first.
    bool stop_when_scratch_holds(const fs::path& entry) {
        while (stop()) {
            for (const fs::path& folder : scratch_folders_in(m_tmpdir)) {
                if (fs::exists(fs::symlink_status(folder / entry))) {
                    return true;
                }
            }
            if (::kill(-m_pid, SIGCONT) != 0) {
                return false;
            }
            ::usleep(100);
        }
        return false;
    }

    // Sends the stopped plot the signal and lets it go on; the signal that
    // ended it, or 0 when it ended otherwise.
    int end_by(int signal, Sent sent) {
        const int status = status_after(signal, sent);
        return status != -1 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // Sends the stopped plot the signal and lets it go on to its end; the
    // status waitpid gives, or -1 when there is none. A signal sent to the
    // command alone is passed on by it to the process in which it runs the
    // plot, which goes on only once the signal waits for it there.
    int status_after(int signal, Sent sent) {
        if (sent == Sent::to_the_group) {
            ::kill(-m_pid, signal);
        } else {
            ::kill(m_pid, signal);
            ::kill(m_pid, SIGCONT);
            wait_for_each(children_of(m_pid),
                          [&](pid_t run) { return pending_or_gone(run, signal); });
        }
        ::kill(-m_pid, SIGCONT);
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended ? status : -1;
    }

  private:
    // Stops the plot, the process that runs it too; false when it ended
    // instead.
    bool stop() {
        if (m_pid <= 0) {
            return false;
        }
        ::kill(-m_pid, SIGSTOP);
        int status = 0;
        if (::waitpid(m_pid, &status, WUNTRACED) != m_pid || !WIFSTOPPED(status)) {
            m_pid = -1;
            return false;
        }
        wait_for_each(children_of(m_pid), stopped_or_gone);
        return true;
    }

    fs::path m_tmpdir;
    pid_t m_pid = -1;
};

// Interrupted at the moment the scratch folder is made, while the driver is
// installed in it and once the databases are there, the plot leaves no
// scratch folder and still ends by the signal, whether the signal reached
// the process that runs the plot as well or only the command, which passes
// it on.
TEST(PlotScratchFolder, AnInterruptedPlotLeavesNone) {
    const test_support::TempFolder folder;
    const fs::path tmpdir = folder.path() / "tmp";
    fs::create_directory(tmpdir);
    const struct {
        int signal;
        Sent sent;
        const char* entry;
    } cases[] = {
        {SIGINT, Sent::to_the_group, ""},
        {SIGHUP, Sent::to_the_group, "printer-driver/3"},
        {SIGTERM, Sent::to_the_command, "printer-driver/3/LXDB2200.CIP"},
        {SIGINT, Sent::to_the_command, "printer-driver/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " at \"" + c.entry + "\"" +
                     (c.sent == Sent::to_the_group ? " to the group" : " to the command"));
        SteppedPlot plot(tmpdir, folder.path() / "out");
        ASSERT_TRUE(plot.stop_when_scratch_holds(c.entry)) << "the plot ended first";
        EXPECT_EQ(plot.end_by(c.signal, c.sent), c.signal);
        EXPECT_TRUE(scratch_folders_in(tmpdir).empty());
    }
}

// An interrupt that the plot was started with ignored (as nohup starts a
// command with SIGHUP ignored, and a shell a job in the background with
// SIGINT) stays ignored: one that comes while the arguments are checked, with
// the driver installed in the scratch folder, takes nothing away, and the
// plot goes on to its end.
TEST(PlotScratchFolder, AnInterruptStartedIgnoredStaysIgnored) {
    const test_support::TempFolder folder;
    const fs::path tmpdir = folder.path() / "tmp";
    fs::create_directory(tmpdir);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        SteppedPlot plot(tmpdir, folder.path() / "out", signal);
        ASSERT_TRUE(plot.stop_when_scratch_holds("printer-driver/3")) << "the plot ended first";
        const int status = plot.status_after(signal, Sent::to_the_group);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(scratch_folders_in(tmpdir).empty());
    }
}

// A folder as a killed plot leaves it: the driver's database, and the lock
// file that marks it as a plot's when asked for.
void make_left_scratch_folder(const fs::path& folder, bool with_lock_file) {
    fs::create_directories(folder / "printer-driver" / "3");
    test_support::write_file((folder / "printer-driver" / "3" / "LXDB2200.CIP").string(), "db");
    if (with_lock_file) {
        test_support::write_file((folder / "scratch.lock").string(), "");
    }
}

// Only a real folder of the user's own of the name a plot gives, marked by
// its lock file, and whose lock nobody holds, is removed. The held lock is
// held by this process through a file of its own, as the plot of another
// process would hold it. Giving a folder to another user takes root; that
// case is skipped otherwise.
TEST(PlotScratchFolder, TheNextPlotRemovesOnlyThoseWhosePlotEnded) {
    const test_support::TempFolder folder;
    const fs::path tmpdir = folder.path() / "tmp";
    fs::create_directory(tmpdir);
    const fs::path ended = tmpdir / "plot-Ended1";
    const fs::path held = tmpdir / "plot-Held01";
    const fs::path unmarked = tmpdir / "plot-NoLock";
    const fs::path misnamed = tmpdir / "plot-Ended12";
    const fs::path link = tmpdir / "plot-Link01";
    const fs::path others = tmpdir / "plot-Other1";
    make_left_scratch_folder(ended, true);
    make_left_scratch_folder(held, true);
    make_left_scratch_folder(unmarked, false);
    make_left_scratch_folder(misnamed, true);
    make_left_scratch_folder(folder.path() / "linked", true);
    fs::create_directory_symlink(folder.path() / "linked", link);
    std::vector<fs::path> kept = {held, unmarked, misnamed, link};
    make_left_scratch_folder(others, true);
    if (::geteuid() == 0) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(others)) {
            ASSERT_EQ(
                ::chown(entry.path().c_str(), test_support::other_user, test_support::other_user),
                0);
        }
        ASSERT_EQ(::chown(others.c_str(), test_support::other_user, test_support::other_user), 0);
        kept.push_back(others);
    } else {
        fs::remove_all(others);
    }
    const int holder = ::open((held / "scratch.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    std::map<int, void (*)(int)> earlier_handlers;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        earlier_handlers[signal] = action.sa_handler;
    }
    std::ostringstream out;
    std::ostringstream err;
    {
        const test_support::TmpdirSetting tmpdir_set(tmpdir);
        ASSERT_EQ(plot::run_plot_command(
                      {"--output", (folder.path() / "out").string(), "--paper", "20x20"}, out, err),
                  plot::exit_plotted)
            << err.str();
    }
    ::close(holder);
    EXPECT_FALSE(fs::exists(ended));
    for (const fs::path& left : kept) {
        EXPECT_TRUE(fs::exists(left / "printer-driver" / "3" / "LXDB2200.CIP")) << left;
    }
    std::vector<fs::path> found = scratch_folders_in(tmpdir);
    std::sort(found.begin(), found.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(found, kept) << "the plot's own is gone too";
    // The signals' actions are given back.
    for (const auto& [signal, handler] : earlier_handlers) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, handler) << strsignal(signal);
    }
}

} // namespace
