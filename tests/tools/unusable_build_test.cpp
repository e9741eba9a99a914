// A language build the host cannot use, refused alike by hostsim and by the
// plot: one line that names the file and the cause, exit status 2, no signal,
// and nothing written in the plot's output folder. hostsim runs as its own
// process; the plot runs in a child process, so that a signal or a wait
// fails the test instead of ending or holding it up.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/dynamic_symbols.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/plot/plot_run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* module_name = "rstdvex10_10.hdi";
constexpr std::chrono::seconds limit(60);

struct CommandEnd {
    bool exited = false;
    int status = -1;
    std::string err;
};

class UnusableBuild : public testing::Test {
  protected:
    // A plug-in folder of the name with copies of the English build's files;
    // the change is made to the bytes of the module's copy.
    fs::path plugins(const std::string& name,
                     const std::function<void(std::string&)>& change_module) const {
        const fs::path folder = folder_.path() / name;
        fs::create_directory(folder);
        for (const char* file : {"rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
            fs::copy_file(fs::path(RSTDV_PLUGIN_DIR) / file, folder / file);
        }
        std::string module = test_support::read_file(built_module().string());
        change_module(module);
        test_support::write_file((folder / module_name).string(), module);
        return folder;
    }
    static fs::path built_module() { return fs::path(RSTDV_PLUGIN_DIR) / module_name; }
    fs::path output() const { return folder_.path() / "out"; }

    // hostsim on the plug-in folder, its error stream kept.
    CommandEnd hostsim(const fs::path& plugins) const {
        return in_child([&] {
            ::execl(HOSTSIM_COMMAND_PATH, "hostsim", "--plugins", plugins.c_str(), nullptr);
            return 126;
        });
    }
    // The plot with the plug-in folder, in-process in the child.
    CommandEnd plot(const fs::path& plugins) const {
        return in_child([&] {
            std::ostringstream out;
            std::ostringstream err;
            const int status = plot::run_plot_command(
                {"--output", output().string(), "--paper", "20x20"}, plugins, out, err);
            const std::string said = err.str();
            return ::write(STDERR_FILENO, said.data(), said.size()) ==
                           static_cast<ssize_t>(said.size())
                       ? status
                       : 125;
        });
    }

    test_support::TempFolder folder_;

  private:
    // Runs the body in a child whose error stream goes to a file.
    CommandEnd in_child(const std::function<int()>& body) const {
        const std::string err = folder_.file("err.txt");
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                const int file =
                    ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                    return 124;
                }
                return body();
            },
            limit);
        CommandEnd ended;
        ended.exited = !end.timed_out && WIFEXITED(end.status);
        ended.status = ended.exited ? WEXITSTATUS(end.status) : -1;
        ended.err = fs::exists(err) ? test_support::read_file(err) : "";
        return ended;
    }
};

// A copy of the module with the byte at the offset changed by the flip.
std::function<void(std::string&)> flipped(const std::function<std::size_t(const std::string&)>& at,
                                          unsigned char flip) {
    return [=](std::string& module) {
        const std::size_t offset = at(module);
        module.at(offset) = static_cast<char>(static_cast<unsigned char>(module[offset]) ^ flip);
    };
}

// A build that lacks an export the host calls is refused when it is loaded,
// naming the export, instead of being called through a null pointer. The
// name's first letter changed in the dynamic string table, or the top bits
// of its hash in the hash table's chain (on a little-endian machine the
// entry's last byte), leave the module loadable without it.
TEST_F(UnusableBuild, ABuildWithoutAnExportTheHostCallsIsNamedWithTheExport) {
    const auto name_at = [](const char* name) {
        return [=](const std::string& module) {
            return test_support::dynamic_name_offset(module, name);
        };
    };
    const auto hash_of = [](const char* name) {
        return [=](const std::string& module) {
            return test_support::hash_chain_entry_offset(module, name) +
                   (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 : 0);
        };
    };
    const struct {
        const char* what;
        fs::path plugins;
        std::string reason;
    } refusals[] = {
        {"the device creator's name changed",
         plugins("creator_name", flipped(name_at("HD_Create_Plotter_Device"), 0x10)),
         "it lacks the export HD_Create_Plotter_Device"},
        {"the device creator's hash changed",
         plugins("creator_hash", flipped(hash_of("HD_Create_Plotter_Device"), 0x80)),
         "it lacks the export HD_Create_Plotter_Device"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const std::string line = "cannot load the build " +
                                 command_line::quoted(refusal.plugins / module_name) + ": " +
                                 refusal.reason + "\n";
        const CommandEnd hostsim_end = hostsim(refusal.plugins);
        EXPECT_TRUE(hostsim_end.exited) << "no signal, no wait";
        EXPECT_EQ(hostsim_end.status, command_line::exit_usage);
        EXPECT_EQ(hostsim_end.err, "hostsim: " + line);
        const CommandEnd plot_end = plot(refusal.plugins);
        EXPECT_TRUE(plot_end.exited) << "no signal, no wait";
        EXPECT_EQ(plot_end.status, command_line::exit_usage);
        EXPECT_EQ(plot_end.err, "plot: " + line);
        EXPECT_FALSE(fs::exists(output())) << "nothing written";
    }
}

} // namespace
