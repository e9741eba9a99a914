// The plot command, run in-process as its main runs it, and as a process of
// its own where its main does more.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_io.h"
#include "tests/support/imaging/png_file.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/plot/plot_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;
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

// A grey picture of the size, all of one sample.
test_support::PngSamples grey_picture(std::uint32_t width, std::uint32_t height,
                                      std::uint16_t sample = 0) {
    return {width, height, PNG_COLOR_TYPE_GRAY, 8,
            std::vector<std::uint16_t>(std::size_t{width} * height, sample)};
}

// Each refusal is one line on the error stream that names what is wrong,
// and exit status 2; every argument is checked before anything is written.
TEST_F(PlotCommand, RefusesBadArgumentsAndMissingFilesWithOneLine) {
    const std::filesystem::path inputs = folder_.path() / "inputs";
    std::filesystem::create_directories(inputs / "folder.png");
    const std::string missing = (inputs / "missing.png").string();
    const std::string not_png = (inputs / "not.png").string();
    std::ofstream(not_png) << "not a picture";
    const std::string empty = (inputs / "empty.png").string();
    std::ofstream{empty};
    const std::string folder = (inputs / "folder.png").string();
    const std::string dot = (inputs / "dot.png").string();
    test_support::write_png_file(dot, grey_picture(1, 1));
    const std::string narrow = (inputs / "narrow.png").string();
    test_support::write_png_file(narrow, grey_picture(11, 12));
    const std::string wide = (inputs / "wide.png").string();
    test_support::write_png_file(wide, grey_picture(60'000, 12));
    const std::string out = output().string();
    const std::string smaller = "smaller than any sheet or roll: each side must be at least 1 mm";
    const std::string larger = "larger than any sheet or roll: the width may be at most 5000 mm "
                               "and the length at most 50000 mm";
    const std::string a_file = (inputs / "not.png").string();
    const std::string not_utf8 = (folder_.path() / "out\xff").string();
    const std::string not_1252 = (folder_.path() / "\u65e5\u672c").string();
    const std::string too_long = (folder_.path() / std::string(240, 'o')).string();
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
         "plot: cannot read \"" + missing + "\" as a PNG picture: No such file or directory"},
        {{"--output", out, "--image", not_png},
         "plot: cannot read \"" + not_png + "\" as a PNG picture: "},
        {{"--output", out, "--image", empty},
         "plot: cannot read \"" + empty + "\" as a PNG picture: the file is empty"},
        {{"--output", out, "--image", folder},
         "plot: cannot read \"" + folder + "\" as a PNG picture: it is a folder"},
        {{"--output", out, "--image", dot},
         "plot: \"" + dot + "\" is 1 x 1 pixels, 0.0847 x 0.0847 mm at 300 dpi: " + smaller},
        {{"--output", out, "--image", narrow, "--resolution", "600"},
         "plot: \"" + narrow + "\" is 11 x 12 pixels, 0.466 x 0.508 mm at 600 dpi: " + smaller},
        {{"--output", out, "--image", wide},
         "plot: \"" + wide + "\" is 60000 x 12 pixels, 5080 x 1.02 mm at 300 dpi: " + larger},
        {{"--output", out, "--paper", "ISO_Z9"}, "plot: --paper: no paper \"ISO_Z9\"; give "},
        {{"--output", out, "--paper", "nanx10"}, "plot: --paper: no paper \"nanx10\"; give "},
        {{"--output", out, "--paper", "0x0"}, "plot: --paper: 0x0 mm is " + smaller + "\n"},
        {{"--output", out, "--paper", "-1x10"}, "plot: --paper: -1x10 mm is " + smaller + "\n"},
        {{"--output", out, "--paper", "0.5x0.5"}, "plot: --paper: 0.5x0.5 mm is " + smaller},
        {{"--output", out, "--paper", "9000x10"}, "plot: --paper: 9000x10 mm is " + larger},
        {{"--output", out, "--paper", "10x60000"}, "plot: --paper: 10x60000 mm is " + larger},
        {{"--output", out, "--paper", "60x40", "--medium", "Vellum"},
         "plot: --medium: the English build lists no medium \"Vellum\" for the TK2200; it lists "
         "\"Plain Paper 64 g/m2\", "},
        {{"--output", out, "--paper", "60x40", "--medium", "Vel\nlum\x1b[2J"},
         "plot: --medium: the English build lists no medium \"Vel\\nlum\\x1b[2J\" for the "
         "TK2200; it lists "},
        {{"--output", a_file}, "plot: --output: \"" + a_file + "\" is not a folder\n"},
        {{"--output", a_file + "/out"},
         "plot: --output: \"" + a_file + "/out\" cannot be made: \"" + a_file +
             "\" is not a folder\n"},
        {{"--output", not_utf8},
         "plot: --output: \"" + not_utf8 +
             "\" is not valid UTF-8, which the driver's file names must be"},
        {{"--output", not_1252},
         "plot: --output: \"" + not_1252 +
             "\" has characters outside code page 1252, in which the driver writes its paths"},
        {{"--output", too_long},
         "plot: --output: \"" + too_long +
             "\" is too long for the driver: its media databases' "
             "paths would have " +
             std::to_string(too_long.size() + 30) +
             " characters, and the driver takes at most 259"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(testing::PrintToString(refusal.arguments));
        EXPECT_EQ(run(refusal.arguments), command_line::exit_usage);
        const std::string printed = err_.str();
        EXPECT_THAT(printed, StartsWith(refusal.line));
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            EXPECT_EQ(entry.path(), inputs) << "nothing is written";
        }
    }
}

// An output folder as long as the driver takes plots: the limit above is
// the driver's own.
TEST_F(PlotCommand, AnOutputFolderAsLongAsTheDriverTakesPlots) {
    const std::size_t longest = 229;
    const std::size_t used = folder_.path().string().size() + 1;
    if (used >= longest) {
        GTEST_SKIP() << "the temporary folder leaves no room below the limit";
    }
    const std::filesystem::path folder = folder_.path() / std::string(longest - used, 'o');
    EXPECT_EQ(run({"--output", folder.string(), "--paper", "20x20"}), plot::exit_plotted)
        << err_.str();
}

// A rectangle of a picture in fractions of its width and height.
struct Region {
    double left;
    double top;
    double right;
    double bottom;
};

// The share of the region's pixels (of `channels` samples each) that pass
// the test.
double share_of(const test_support::PngPicture& picture, std::size_t channels, const Region& region,
                const std::function<bool(const std::uint8_t* pixel)>& test) {
    const auto x0 = static_cast<std::size_t>(region.left * picture.width);
    const auto x1 = static_cast<std::size_t>(region.right * picture.width);
    const auto y0 = static_cast<std::size_t>(region.top * picture.height);
    const auto y1 = static_cast<std::size_t>(region.bottom * picture.height);
    std::size_t passed = 0;
    for (std::size_t y = y0; y < y1; ++y) {
        for (std::size_t x = x0; x < x1; ++x) {
            passed += test(&picture.pixels[(y * picture.width + x) * channels]) ? 1 : 0;
        }
    }
    return static_cast<double>(passed) / static_cast<double>((x1 - x0) * (y1 - y0));
}

bool red(const std::uint8_t* p) {
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
}
bool green(const std::uint8_t* p) {
    return p[1] > p[0] + 30 && p[1] > p[2] + 30;
}
bool blue(const std::uint8_t* p) {
    return p[2] > p[0] + 60 && p[2] > p[1] + 40;
}
bool dark(const std::uint8_t* p) {
    return p[0] < 80;
}
// Mid greys and darker: colours printed in grey.
bool inked(const std::uint8_t* p) {
    return p[0] < 160;
}

// Where the sample drawing puts its parts on the page.
constexpr Region title_band = {0.05, 0.03, 0.95, 0.1};
constexpr Region lines_part = {0.05, 0.15, 0.45, 0.48};
constexpr Region shapes_part = {0.55, 0.15, 0.95, 0.48};
constexpr Region gradient_part = {0.05, 0.6, 0.45, 0.92};
constexpr Region picture_part = {0.55, 0.6, 0.95, 0.92};

// What the plot command wrote: a job the job inspector accepts, and its
// picture.
class PlottedPage : public PlotCommand {
  protected:
    void expect_plotted(const std::vector<std::string>& options, bool terminal = false) {
        std::vector<std::string> arguments = {"--output", output().string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        out_.str("");
        err_.str("");
        ASSERT_EQ(plot::run_plot_command(arguments, out_, err_, terminal), plot::exit_plotted)
            << err_.str();
        EXPECT_EQ(err_.str(), "") << "no box, no complaint";
        EXPECT_THAT(out_.str(), HasSubstr("job: \"" + (output() / "job.prn").string() + "\" ("));
        EXPECT_THAT(out_.str(), HasSubstr("); the job inspector finds that it keeps every rule"));
        EXPECT_THAT(out_.str(), HasSubstr("picture: \"" + (output() / "page.png").string()));
        EXPECT_THAT(out_.str(), testing::ContainsRegex("\npage: [0-9.]+ s \\(page start "));
        const jobcheck::DecodedJob job = jobcheck::decode_job_file((output() / "job.prn").string());
        EXPECT_TRUE(job.valid()) << job.violation;
    }
    test_support::PngPicture picture(png_uint_32 format) const {
        return test_support::read_png_file((output() / "page.png").string(), format);
    }
};

// A 50 x 35 mm page at 300 dpi: 591 dots a row.
TEST_F(PlottedPage, TheSampleDrawingInColourWithTheStatusWindowOnTheTerminal) {
    expect_plotted({"--paper", "50x35"}, true);
    const test_support::PngPicture page = picture(PNG_FORMAT_RGB);
    EXPECT_EQ(page.width, 591u);
    EXPECT_GT(page.height, 400u);
    EXPECT_GT(share_of(page, 3, title_band, dark), 0.02) << "the title";
    EXPECT_GT(share_of(page, 3, lines_part, dark), 0.01) << "the lines";
    EXPECT_LT(share_of(page, 3, lines_part, red), 0.01) << "the lines";
    EXPECT_GT(share_of(page, 3, shapes_part, red), 0.05) << "the triangle";
    EXPECT_GT(share_of(page, 3, shapes_part, green), 0.02) << "the star";
    EXPECT_GT(share_of(page, 3, shapes_part, blue), 0.03) << "the circle";
    for (const auto& hue : {red, green, blue}) {
        EXPECT_GT(share_of(page, 3, gradient_part, hue), 0.01) << "the gradient";
    }
    EXPECT_GT(share_of(page, 3, picture_part, blue), 0.1) << "the picture's sky";
    EXPECT_GT(share_of(page, 3, picture_part, green), 0.1) << "the picture's hills";
    // The status window's three bars, full when the page is sent.
    const std::string full = std::string(40, '#') + "]  100%\n";
    EXPECT_THAT(out_.str(), HasSubstr("\x1b[2KBrevik Print Status\n"));
    for (const char* bar :
         {"  Image Processing  [", "  Print Pages       [", "  Current Page      ["}) {
        EXPECT_THAT(out_.str(), HasSubstr("\x1b[2K" + std::string(bar) + full));
    }
}

TEST_F(PlottedPage, TheSampleDrawingInGreyTwice) {
    expect_plotted({"--paper", "50x35", "--colour", "grey", "--copies", "2"});
    EXPECT_THAT(out_.str(), HasSubstr(" on the TK2200, paper UserDefinedMetric (50 x 35 mm), "
                                      "medium \"Plain Paper 64 g/m2\", 300 dpi, grey, 2 copies\n"));
    EXPECT_THAT(out_.str(), HasSubstr(" bytes, sent 2 times);"));
    // The copies are checked as they arrive; the printer's output keeps none.
    ASSERT_FALSE(plotter_output::made().empty());
    EXPECT_EQ(plotter_output::made().back()->bytes.size(), 0u);
    EXPECT_THAT(out_.str(), Not(HasSubstr("\x1b["))) << "no status window off a terminal";
    const test_support::PngPicture page = picture(PNG_FORMAT_GRAY);
    EXPECT_EQ(page.width, 591u);
    EXPECT_GT(share_of(page, 1, title_band, dark), 0.02) << "the title";
    EXPECT_GT(share_of(page, 1, shapes_part, inked), 0.1) << "the shapes";
    EXPECT_GT(share_of(page, 1, gradient_part, dark), 0.1) << "the gradient's dark end";
    EXPECT_GT(share_of(page, 1, gradient_part, [](const std::uint8_t* p) { return *p > 200; }), 0.1)
        << "the gradient's light end";
}

// Dots of ink at the printer's resolution: each rendered dot is sent as
// several, in whole bytes.
TEST_F(PlottedPage, TheSampleDrawingInMonochromeOnATK2300) {
    expect_plotted({"--paper", "50x35", "--colour", "monochrome", "--model", "TK2300"});
    const test_support::PngPicture page = picture(PNG_FORMAT_GRAY);
    EXPECT_THAT(page.width, testing::AnyOf((2 * 591u + 7) / 8 * 8, (4 * 591u + 7) / 8 * 8,
                                           (8 * 591u + 7) / 8 * 8));
    EXPECT_GT(share_of(page, 1, title_band, dark), 0.02) << "the title";
    EXPECT_GT(share_of(page, 1, shapes_part, dark), 0.2) << "the shapes";
    const double dithered = share_of(page, 1, gradient_part, dark);
    EXPECT_GT(dithered, 0.2) << "the gradient";
    EXPECT_LT(dithered, 0.8) << "the gradient";
}

// A report that cannot be written fails the plot instead of pointing at it.
TEST_F(PlotCommand, AReportThatCannotBeWrittenFailsThePlot) {
    const std::filesystem::path report = output() / "jobcheck.txt";
    std::filesystem::create_directories(report);
    EXPECT_EQ(run({"--output", output().string(), "--paper", "50x35"}), plot::exit_plot_failed);
    EXPECT_EQ(err_.str(), "plot: cannot write \"" + report.string() + "\": Is a directory\n");
    EXPECT_THAT(out_.str(), Not(HasSubstr("keeps every rule")));
}

// What the plot tells on the standard output, put on a full disk
// (/dev/full), fails the command as its own process with one line that says
// so, after the plot or the help it could not tell; the same with room to
// write exits 0.
TEST_F(PlotCommand, WhatCannotBeWrittenToTheStandardOutputFailsThePlot) {
    const std::string told = folder_.file("told.txt");
    const std::string err = folder_.file("err.txt");
    const auto run_command = [&](const std::string& arguments, const std::string& out) {
        const int status = std::system(
            ("\"" PLOT_COMMAND "\" " + arguments + " > '" + out + "' 2> '" + err + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const std::string& arguments :
         {std::string("--help"), "--output '" + output().string() + "' --paper 20x20"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run_command(arguments, "/dev/full"), plot::exit_plot_failed);
        EXPECT_EQ(test_support::read_file(err),
                  "plot: cannot write to the standard output: the disk is full\n");
        EXPECT_EQ(run_command(arguments, told), plot::exit_plotted);
        EXPECT_EQ(test_support::read_file(err), "");
        EXPECT_NE(test_support::read_file(told), "");
    }
    EXPECT_TRUE(jobcheck::decode_job_file((output() / "job.prn").string()).valid());
}

// A white picture sends no rows, yet it is a valid plot: its picture is the
// job's blank paper, which the driver sends in whole millimetres (the 20
// pixels at 300 dpi, 1.69 mm, make 1 mm): 12 x 12 white dots.
TEST_F(PlotCommand, AWhitePageIsPlottedAsBlankPaper) {
    const std::string white = folder_.file("white.png");
    test_support::write_png_file(white, grey_picture(20, 20, 255));
    EXPECT_EQ(run({"--output", output().string(), "--image", white}), plot::exit_plotted);
    EXPECT_EQ(err_.str(), "");
    EXPECT_THAT(out_.str(), HasSubstr("the job inspector finds that it keeps every rule"));
    EXPECT_THAT(out_.str(),
                HasSubstr("picture: \"" + (output() / "page.png").string() + "\" (12 x 12 dots)"));
    const test_support::PngPicture page =
        test_support::read_png_file((output() / "page.png").string(), PNG_FORMAT_GRAY);
    EXPECT_EQ(page.pixels, std::vector<std::uint8_t>(12 * 12, 0xFF));
}

// A run that fails leaves no job, report or picture of an earlier run; an
// unsafe temporary folder of the driver is named with what is wrong.
TEST_F(PlotCommand, AFailedRunLeavesNoOutputsOfAnEarlierRun) {
    std::filesystem::create_directories(output());
    for (const char* name : {"job.prn", "jobcheck.txt", "page.png"}) {
        std::ofstream(output() / name) << "of an earlier run";
    }
    std::filesystem::create_directory(folder_.path() / "elsewhere");
    std::filesystem::create_directory_symlink(folder_.path() / "elsewhere", output() / "temp");
    EXPECT_EQ(run({"--output", output().string(), "--paper", "20x20"}), plot::exit_plot_failed);
    EXPECT_EQ(err_.str(), "plot: the folder \"" + (output() / "temp").string() +
                              "\" is a symbolic link; it must be a folder of the user's own that "
                              "no one else may enter\n");
    for (const char* name : {"job.prn", "jobcheck.txt", "page.png"}) {
        EXPECT_FALSE(std::filesystem::exists(output() / name)) << name;
    }
}

// A picture no one here made: libpng's test picture, which the libpng-dev
// package installs with its examples (tools/install_dependencies.sh installs
// it). It is 91 x 69 pixels of red, green, blue and alpha.
constexpr const char* foreign_png = "/usr/share/doc/libpng-dev/examples/pngtest.png";

// The luminance of each pixel of an RGB picture.
std::vector<double> luminance(const test_support::PngPicture& picture) {
    std::vector<double> values;
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        values.push_back(0.30 * picture.pixels[i] + 0.59 * picture.pixels[i + 1] +
                         0.11 * picture.pixels[i + 2]);
    }
    return values;
}

// The correlation of picture a with picture b moved by (dx, dy), over the
// pixels both have.
double correlation(const std::vector<double>& a, const std::vector<double>& b, int width,
                   int height, int dx, int dy) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
    for (int y = std::max(0, -dy); y < height - std::max(0, dy); ++y) {
        for (int x = std::max(0, -dx); x < width - std::max(0, dx); ++x) {
            const double va = a[y * width + x];
            const double vb = b[(y + dy) * width + x + dx];
            sa += va;
            sb += vb;
            saa += va * va;
            sbb += vb * vb;
            sab += va * vb;
            n += 1;
        }
    }
    return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

// The picture is printed dot for dot: the page is the picture's size, and
// the printed lightness follows the picture's (composed over white paper)
// at the right place and nowhere else. The sample tables bend the colours,
// so the match is a correlation, which one dot of shift already lowers.
TEST_F(PlottedPage, AUsersPictureDotForDot) {
    ASSERT_TRUE(std::filesystem::exists(foreign_png)) << "libpng-dev's examples are missing";
    expect_plotted({"--image", foreign_png});
    EXPECT_THAT(out_.str(),
                HasSubstr("picture: \"" + (output() / "page.png").string() + "\" (91 x 69 dots)"));
    const test_support::PngPicture printed = picture(PNG_FORMAT_RGB);
    test_support::PngPicture source = test_support::read_png_file(foreign_png, PNG_FORMAT_RGBA);
    ASSERT_EQ(printed.width, source.width);
    ASSERT_EQ(printed.height, source.height);
    test_support::PngPicture on_paper = {source.width, source.height, {}};
    for (std::size_t i = 0; i + 3 < source.pixels.size(); i += 4) {
        const unsigned alpha = source.pixels[i + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            on_paper.pixels.push_back(static_cast<std::uint8_t>(
                (source.pixels[i + channel] * alpha + 255 * (255 - alpha) + 127) / 255));
        }
    }
    const std::vector<double> expected = luminance(on_paper);
    const std::vector<double> seen = luminance(printed);
    const int width = static_cast<int>(printed.width);
    const int height = static_cast<int>(printed.height);
    const double in_place = correlation(expected, seen, width, height, 0, 0);
    EXPECT_GT(in_place, 0.98);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_LT(correlation(expected, seen, width, height, dx, dy), in_place - 0.03)
            << "moved by " << dx << ", " << dy;
    }
}

// A ramp stored in 16 bits as v x 257 prints the dots of the same ramp in 8
// bits: the samples are the file's numbers, whatever its depth; with alpha,
// composed over white the same way.
TEST_F(PlottedPage, ARampIn8And16BitsPrintsTheSameDots) {
    const auto ramp = [](int colour_type, int bit_depth) {
        const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
        const int channels = ((colour_type & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1) + (alpha ? 1 : 0);
        test_support::PngSamples picture{256, 16, colour_type, bit_depth, {}};
        for (int row = 0; row < 16; ++row) {
            for (int v = 0; v < 256; ++v) {
                for (int channel = 0; channel < channels; ++channel) {
                    const bool is_alpha = alpha && channel == channels - 1;
                    const int value = is_alpha ? 255 - row * 8 : (v + channel * 60) % 256;
                    picture.samples.push_back(
                        static_cast<std::uint16_t>(bit_depth == 16 ? value * 257 : value));
                }
            }
        }
        return picture;
    };
    const struct {
        const char* colour;
        int colour_type;
        png_uint_32 format;
    } cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, PNG_FORMAT_GRAY},
        {"colour", PNG_COLOR_TYPE_RGB_ALPHA, PNG_FORMAT_RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        std::vector<test_support::PngPicture> printed;
        for (const int bit_depth : {8, 16}) {
            const std::string file = folder_.file("ramp" + std::to_string(bit_depth) + ".png");
            test_support::write_png_file(file, ramp(c.colour_type, bit_depth));
            expect_plotted({"--image", file, "--colour", c.colour});
            printed.push_back(picture(c.format));
        }
        EXPECT_EQ(printed[0].width, 256u);
        EXPECT_EQ(printed[0].pixels, printed[1].pixels);
    }
}

} // namespace
