// The English build's module as other linkers and options make it from the
// same objects (built beside the tests: gold and lld, SysV and GNU hash
// tables alone or both, stripped), and as a copy without section headers,
// loads and plots the page the build plots: the same job, its date aside.
// The image check judges what the dynamic linker reads, so none of them is
// refused where the dynamic linker takes it. Each plot runs in a child
// process, so that a signal fails the test instead of ending it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/dynamic_symbols.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/plot/plot_run.h"

namespace module_variants {
namespace {

namespace fs = std::filesystem;

struct Variant {
    const char* name;
    fs::path module;
    bool without_section_headers;
};

void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.name;
}

// What a plot in a child process left: its exit status (-1 for a signal or
// the time limit), its error output and its job with the date cleared.
struct Plotted {
    int status = -1;
    std::string err;
    std::vector<std::uint8_t> job;
};

// Plots a small page with the module bytes as the English build's module,
// beside the build's resource library and description file, in a folder of
// the temporary folder.
Plotted plot_with(const test_support::TempFolder& folder, const std::string& name,
                  const std::string& module) {
    const fs::path plugins = folder.path() / name;
    fs::create_directory(plugins);
    test_support::write_file((plugins / "rstdvex10_10.hdi").string(), module);
    for (const char* file : {"rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
        fs::copy_file(fs::path(RSTDV_PLUGIN_DIR) / file, plugins / file);
    }
    const fs::path output = plugins / "out";
    const std::string err = (plugins / "err.txt").string();
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            std::ostringstream out;
            std::ostringstream said;
            const int status = plot::run_plot_command(
                {"--output", output.string(), "--paper", "50x50"}, plugins, out, said);
            test_support::write_file(err, said.str());
            return status;
        },
        std::chrono::seconds(120));
    Plotted plotted;
    plotted.status = !end.timed_out && WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1;
    plotted.err = fs::exists(err) ? test_support::read_file(err) : "";
    if (plotted.status == plot::exit_plotted) {
        const jobcheck::DecodedJob job = jobcheck::decode_job_file((output / "job.prn").string());
        plotted.job = job.file;
        for (const jobcheck::JobPacket& packet : job.packets) {
            if (packet.summary.starts_with("date and time")) {
                std::fill_n(plotted.job.begin() +
                                static_cast<std::ptrdiff_t>(packet.payload.offset),
                            packet.payload.size, 0);
            }
        }
    }
    return plotted;
}

class ModuleVariant : public testing::TestWithParam<Variant> {
  protected:
    const test_support::TempFolder folder_;
};

TEST_P(ModuleVariant, LoadsAndPlotsThePageTheBuildPlots) {
    const Variant& variant = GetParam();
    const Plotted built = plot_with(
        folder_, "built",
        test_support::read_file((fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10.hdi").string()));
    ASSERT_EQ(built.status, plot::exit_plotted) << built.err;
    std::string module = test_support::read_file(variant.module.string());
    if (variant.without_section_headers) {
        module = test_support::without_section_headers(module);
    }
    const Plotted plotted = plot_with(folder_, "variant", module);
    ASSERT_EQ(plotted.status, plot::exit_plotted) << plotted.err;
    EXPECT_EQ(plotted.err, built.err);
    EXPECT_TRUE(plotted.job == built.job) << "the job differs from the build's";
}

fs::path variant_module(const char* name) {
    return fs::path(RSTDV_MODULE_VARIANTS_DIR) / (std::string(name) + ".hdi");
}

INSTANTIATE_TEST_SUITE_P(LinkedOtherwise, ModuleVariant,
                         testing::Values(Variant{"bfd_sysv", variant_module("bfd_sysv"), false},
                                         Variant{"bfd_both", variant_module("bfd_both"), false},
                                         Variant{"gold_gnu", variant_module("gold_gnu"), false},
                                         Variant{"gold_sysv", variant_module("gold_sysv"), false},
                                         Variant{"gold_both", variant_module("gold_both"), false},
                                         Variant{"lld_gnu", variant_module("lld_gnu"), false},
                                         Variant{"lld_sysv", variant_module("lld_sysv"), false},
                                         Variant{"lld_both", variant_module("lld_both"), false},
                                         Variant{"stripped", variant_module("stripped"), false}),
                         [](const testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(
    WithoutSectionHeaders, ModuleVariant,
    testing::Values(Variant{"built", fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10.hdi", true},
                    Variant{"bfd_sysv", variant_module("bfd_sysv"), true},
                    Variant{"lld_gnu", variant_module("lld_gnu"), true}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

} // namespace
} // namespace module_variants
