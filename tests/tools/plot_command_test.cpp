// The plot command, run in-process as its main runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/ht_object.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/plot/plot_run.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class PlotCommand : public testing::Test {
  protected:
    void SetUp() override { m_live_objects = host_allocator::live_objects(); }
    void TearDown() override {
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects) << "host objects leaked";
    }

    int run(std::vector<std::string> arguments) {
        out_.str("");
        err_.str("");
        return plot::run_plot_command(arguments, out_, err_);
    }
    std::filesystem::path output() const { return folder_.path() / "out"; }

    test_support::TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;

  private:
    std::size_t m_live_objects = 0;
};

TEST_F(PlotCommand, HelpPrintsTheUsageAndPlotsNothing) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"--output", output().string(), "--help"}, {"--colur", "--help"}}) {
        EXPECT_EQ(run(arguments), plot::exit_plotted) << testing::PrintToString(arguments);
        EXPECT_THAT(out_.str(), StartsWith("usage: plot [OPTIONS]\n"));
        EXPECT_THAT(out_.str(), HasSubstr("--image FILE.png"));
        EXPECT_EQ(err_.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(output()));
}

// Each refusal is one line on the error stream that names what is wrong,
// and exit status 2.
TEST_F(PlotCommand, RefusesBadArgumentsAndMissingFilesWithOneLine) {
    const std::string missing = (folder_.path() / "missing.png").string();
    const std::string not_png = (folder_.path() / "not.png").string();
    std::ofstream(not_png) << "not a picture";
    const std::string out = output().string();
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } refusals[] = {
        {{"--colur", "grey"}, "plot: unknown option --colur (see plot --help)"},
        {{"grey"}, "plot: unexpected argument \"grey\" (see plot --help)"},
        {{"--output"}, "plot: --output needs a folder (see plot --help)"},
        {{"--build", "x"},
         "plot: --build: no build \"x\"; the builds are f, s, i, e, c, k and j (see plot --help)"},
        {{"--model", "TK2400"},
         "plot: --model: no model \"TK2400\"; the models are TK2100, TK2200 and TK2300 (see plot "
         "--help)"},
        {{"--resolution", "1200"},
         "plot: --resolution: no resolution \"1200\"; the resolutions are 300 and 600 (see plot "
         "--help)"},
        {{"--colour", "sepia"},
         "plot: --colour: no colour mode \"sepia\"; the modes are colour, grey and monochrome "
         "(see plot --help)"},
        {{"--copies", "0"},
         "plot: --copies: \"0\" is not a number from 1 to 999 (see plot --help)"},
        {{"--copies", "2x"},
         "plot: --copies: \"2x\" is not a number from 1 to 999 (see plot --help)"},
        {{"--output", out, "--image", missing},
         "plot: cannot read \"" + missing + "\" as a PNG picture: "},
        {{"--output", out, "--image", not_png},
         "plot: cannot read \"" + not_png + "\" as a PNG picture: "},
        {{"--output", out, "--paper", "ISO_Z9"}, "plot: --paper: no paper \"ISO_Z9\"; give "},
        {{"--output", out, "--paper", "0x10"}, "plot: --paper: no paper \"0x10\"; give "},
        {{"--output", out, "--paper", "9000x10"},
         "plot: --paper: 9000x10 mm is larger than any sheet or roll"},
        {{"--output", out, "--paper", "60x40", "--medium", "Vellum"},
         "plot: --medium: the English build lists no medium \"Vellum\" for the TK2200; it lists "
         "\"Plain Paper 64 g/m2\", "},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(testing::PrintToString(refusal.arguments));
        EXPECT_EQ(run(refusal.arguments), command_line::exit_usage);
        const std::string printed = err_.str();
        EXPECT_THAT(printed, StartsWith(refusal.line));
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_FALSE(std::filesystem::exists(output() / "job.prn"));
    }
}

} // namespace
