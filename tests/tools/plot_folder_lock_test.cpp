// Two plot commands at once into one output folder, as two processes: the
// second waits for the first's hold on the folder, and each ends with a whole
// job of its own colour mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/platform/temp_folder.h"
#include "tools/jobcheck/decoder/job_decoder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A plot command running as a process of its own, its output streams in
// files.
class PlotProcess {
  public:
    PlotProcess(const fs::path& output, const std::string& colour, const fs::path& streams)
        : m_out(streams.string() + ".out"), m_err(streams.string() + ".err") {
        std::vector<std::string> arguments = {PLOT_COMMAND, "--output", output.string(), "--paper",
                                              "50x35",      "--colour", colour};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_pid, PLOT_COMMAND, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PlotProcess() { wait(); }
    PlotProcess(const PlotProcess&) = delete;
    PlotProcess& operator=(const PlotProcess&) = delete;

    // Its exit status once it ended; -1 when it did not run or end by itself.
    int wait() {
        if (m_pid > 0) {
            int status = 0;
            m_status =
                waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        return m_status;
    }
    std::string out() const { return text_of(m_out); }
    std::string err() const { return text_of(m_err); }

  private:
    static std::string text_of(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
    int m_status = -1;
};

// Whether the picture the plot wrote is in colour.
bool colour_picture(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
        return false;
    }
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    png_image_free(&image);
    return colour;
}

TEST(PlotsIntoOneFolder, TwoAtOnceEachEndWithAWholeJobOfItsColourMode) {
    const test_support::TempFolder folder;
    const char* const modes[] = {"colour", "grey"};
    // Alone, the job of each mode has a size of its own.
    std::map<std::string, std::uintmax_t> job_size;
    for (const std::string mode : modes) {
        const fs::path alone = folder.path() / ("alone-" + mode);
        PlotProcess plot(alone, mode, folder.path() / mode);
        ASSERT_EQ(plot.wait(), 0) << plot.err();
        job_size[mode] = fs::file_size(alone / "job.prn");
    }
    ASSERT_NE(job_size["colour"], job_size["grey"]);

    const fs::path output = folder.path() / "out";
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PlotProcess colour(output, "colour", folder.path() / "colour");
        PlotProcess grey(output, "grey", folder.path() / "grey");
        for (PlotProcess* plot : {&colour, &grey}) {
            EXPECT_EQ(plot->wait(), 0) << plot->err();
        }
        for (const std::string mode : modes) {
            const PlotProcess& plot = mode == "colour" ? colour : grey;
            EXPECT_THAT(plot.out(),
                        testing::HasSubstr("job: \"" + (output / "job.prn").string() + "\" (" +
                                           std::to_string(job_size[mode]) +
                                           " bytes); the job inspector finds that it keeps "
                                           "every rule"));
        }
        // The folder holds the whole job of the plot that ended last.
        const jobcheck::DecodedJob last = jobcheck::decode_job_file((output / "job.prn").string());
        EXPECT_TRUE(last.valid()) << last.violation;
        const bool in_colour = last.file.size() == job_size["colour"];
        EXPECT_TRUE(in_colour || last.file.size() == job_size["grey"]) << last.file.size();
        EXPECT_EQ(colour_picture(output / "page.png"), in_colour);
    }
}

} // namespace
