// A language build that crashes, as a damaged copy of the English build
// does, is driven by hostsim and the plot in a child process: the command
// ends with exit status 3 and one line that names the signal and the step,
// never by the signal, and leaves no scratch folder and no partial file. A
// build whose damage would crash it only at exit, after its work, never has
// that code run: the command ends with its whole work and exit status 0.
// hostsim runs as its own process; the plot's run goes through the child run
// of its command (run_in_child with its removal of what a crashed run left)
// in a process the test forks, since the command takes its builds from the
// build tree only.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <link.h>
#include <string>
#include <vector>

#include "tests/support/platform/command_run.h"
#include "tests/support/platform/dynamic_symbols.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tools/child_run/run_in_child.h"
#include "tools/child_run/sanitizer_build.h"
#include "tools/plot/crashed_run_leftovers.h"
#include "tools/plot/plot_run.h"
#ifdef RSTDV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace crashing_build {
namespace {

namespace fs = std::filesystem;

constexpr const char* module_name = "rstdvex10_10.hdi";

using Change = std::function<void(std::string&)>;

// The export of the name made to point at the type information of the
// plug-in's factory, which is data: a call of it ends by SIGSEGV.
Change export_at_data(const char* name) {
    return [=](std::string& module) {
        const std::size_t data =
            test_support::dynamic_symbol_offset(module, "_ZTI31HT_RASTER_Plotter_Class_Factory");
        const std::size_t symbol = test_support::dynamic_symbol_offset(module, name);
        std::memcpy(module.data() + symbol + offsetof(ElfW(Sym), st_value),
                    module.data() + data + offsetof(ElfW(Sym), st_value), sizeof(ElfW(Addr)));
    };
}

// The name of the C library's finaliser of a module misspelt: the module's
// destructors are no longer run when it is unloaded, but left to the end of
// the process, by when the module is gone.
void finaliser_misspelt(std::string& module) {
    const std::size_t at = test_support::dynamic_name_offset(module, "__cxa_finalize") + 2;
    module.at(at) = 'C';
}

class CrashingBuild : public testing::Test {
  protected:
    void SetUp() override { fs::create_directory(tmpdir()); }

    // A plug-in folder of the name with copies of the English build's files,
    // the module's bytes changed by the change.
    fs::path plugins(const std::string& name, const Change& change) const {
        return english_build_copy(folder_.path() / name, module_name, change);
    }

    test_support::CommandRun hostsim(const fs::path& plugins) const {
        return in_child([&] {
            ::execl(HOSTSIM_COMMAND_PATH, "hostsim", "--plugins", plugins.c_str(), nullptr);
            return 126;
        });
    }
    // The plot's run as its command runs it.
    test_support::CommandRun plot(const fs::path& plugins) const {
        return in_child([&] {
            return child_run::run_in_child(
                "plot", plot::exit_plot_failed,
                [&] {
                    return plot::run_plot_command({"--output", output().string()}, plugins,
                                                  std::cout, std::cerr);
                },
                plot::remove_crashed_run_leftovers);
        });
    }

    fs::path tmpdir() const { return folder_.path() / "tmp"; }
    fs::path output() const { return folder_.path() / "out"; }

    // What a plot left in its output folder and its temporary folder: its
    // outputs, partial files and scratch folders.
    std::vector<std::string> outputs_and_leftovers() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {output(), tmpdir()}) {
            if (!fs::exists(folder)) {
                continue;
            }
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name == "job.prn" || name == "jobcheck.txt" || name == "page.png" ||
                    name.ends_with(".partial") || name.starts_with("plot-")) {
                    found.push_back(name);
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    // Runs the body in a child with its output streams in files, TMPDIR
    // the test's, no core file, and the signals of a fault ending it as the
    // system ends a process, without a sanitizer's report. Nor is a leak
    // reported: a damaged build's static objects that its module no longer
    // holds once unloaded are not the commands' leaks.
    test_support::CommandRun in_child(const std::function<int()>& body) const {
        return test_support::run_with_outputs(
            folder_.file("out.txt"), folder_.file("err.txt"),
            [&] {
                const rlimit no_core{0, 0};
                const std::string sanitizer_options =
                    std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                    ":handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:detect_leaks=0";
                if (::setenv("TMPDIR", tmpdir().c_str(), 1) != 0 ||
                    ::setenv("ASAN_OPTIONS", sanitizer_options.c_str(), 1) != 0 ||
                    ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
                    return 124;
                }
                for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
                    std::signal(fault, SIG_DFL);
                }
#ifdef RSTDV_ADDRESS_SANITIZER
                __lsan_disable();
#endif
                return body();
            },
            std::chrono::seconds(120));
    }

    test_support::TempFolder folder_;
};

// A build whose export the host calls points at data crashes in the step
// that calls it: the device creator when the device is made, the factory's
// maker of definitions when the plot's arguments are checked with the
// driver in a scratch folder.
TEST_F(CrashingBuild, EndsTheCommandWithALineThatNamesTheSignalAndTheStep) {
    const struct {
        const char* what;
        Change change;
        std::string hostsim_step;
        std::string plot_step;
    } crashes[] = {
        {"the device creator", export_at_data("HD_Create_Plotter_Device"), "the create step",
         "the driver's installation in the output folder"},
        {"the maker of definitions",
         export_at_data("_ZNK31HT_RASTER_Plotter_Class_Factory28HD_Create_Plotter_"
                        "DefinitionE16HT_Smart_PointerI16HT_Error_HandlerE"),
         "the making of the plotter definition", "the check of the arguments"},
    };
    int index = 0;
    for (const auto& crash : crashes) {
        SCOPED_TRACE(crash.what);
        const fs::path damaged = plugins("crash" + std::to_string(index++), crash.change);
        const test_support::CommandRun hostsim_end = hostsim(damaged);
        EXPECT_TRUE(hostsim_end.exited) << "no signal, no wait";
        EXPECT_EQ(hostsim_end.status, child_run::exit_crashed);
        EXPECT_EQ(hostsim_end.err,
                  "hostsim: the build crashed (SIGSEGV) during " + crash.hostsim_step + "\n");
        const test_support::CommandRun plot_end = plot(damaged);
        EXPECT_TRUE(plot_end.exited) << "no signal, no wait";
        EXPECT_EQ(plot_end.status, child_run::exit_crashed);
        EXPECT_EQ(plot_end.err,
                  "plot: the build crashed (SIGSEGV) during " + crash.plot_step + "\n");
        EXPECT_EQ(outputs_and_leftovers(), std::vector<std::string>{})
            << "no output, partial file or scratch folder";
    }
}

// Code of the build that would run at the end of the process, here its
// destructors that a misspelt finaliser leaves to it, is never run: the
// commands end with their whole work, as with the whole build.
TEST_F(CrashingBuild, CodeOfTheBuildLeftToTheEndOfTheProcessIsNotRun) {
    const fs::path damaged = plugins("finaliser", finaliser_misspelt);
    const test_support::CommandRun hostsim_end = hostsim(damaged);
    EXPECT_TRUE(hostsim_end.exited) << "no signal";
    EXPECT_EQ(hostsim_end.status, 0);
    EXPECT_TRUE(hostsim_end.out.ends_with("release: device released\n")) << hostsim_end.out;
    EXPECT_EQ(hostsim_end.err, "");
    const test_support::CommandRun plot_end = plot(damaged);
    EXPECT_TRUE(plot_end.exited) << "no signal";
    EXPECT_EQ(plot_end.status, plot::exit_plotted);
    EXPECT_NE(plot_end.out.find("\npage: "), std::string::npos) << plot_end.out;
    EXPECT_EQ(plot_end.err, "");
    EXPECT_EQ(outputs_and_leftovers(),
              (std::vector<std::string>{"job.prn", "jobcheck.txt", "page.png"}));
}

} // namespace
} // namespace crashing_build
