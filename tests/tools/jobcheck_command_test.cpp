#include "tools/jobcheck/decoder/jobcheck_command.h"

#include "tools/jobcheck/decoder/job_decoder.h"

#include "tests/support/imaging/png_file.h"
#include "tests/support/jobcheck/command_stream_builder.h"
#include "tests/support/jobcheck/job_file_builder.h"
#include "tests/support/jobcheck/sample_streams.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;

using Picture = test_support::PngPicture;

// A picture of white pixels with the given rows (their channels
// interleaved) put in place by row number.
Picture picture_of(std::uint32_t width, std::uint32_t height, std::size_t channels,
                   const std::map<std::size_t, Bytes>& rows) {
    Picture picture{width, height, Bytes(std::size_t{width} * height * channels, 0xFF)};
    for (const auto& [y, pixels] : rows) {
        EXPECT_EQ(pixels.size(), width * channels) << "row " << y;
        std::copy(pixels.begin(), pixels.end(), picture.pixels.begin() + y * width * channels);
    }
    return picture;
}

// The red, green and blue planes of a row as RGB pixels.
Bytes rgb_pixels(const std::vector<Bytes>& planes) {
    Bytes pixels;
    for (std::size_t x = 0; x < planes[0].size(); ++x) {
        pixels.insert(pixels.end(), {planes[0][x], planes[1][x], planes[2][x]});
    }
    return pixels;
}

// A row of 1-bit pixels, most significant bit first, as grey pixels: a set
// bit is ink (black), a clear bit paper (white).
Bytes ink_pixels(const Bytes& bits) {
    Bytes pixels;
    for (const std::uint8_t byte : bits) {
        for (int bit = 7; bit >= 0; --bit) {
            pixels.push_back(((byte >> bit) & 1) != 0 ? 0x00 : 0xFF);
        }
    }
    return pixels;
}

Bytes read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class JobcheckCommand : public testing::Test {
  protected:
    std::string path(const char* name) const { return folder_.file(name); }

    std::string job_file(const Bytes& stream, const char* name = "JXMB.dat") const {
        const std::string job = path(name);
        const Bytes file = test_support::device_job_file(stream);
        std::ofstream(job, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return job;
    }

    int run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return jobcheck::run_jobcheck(arguments, out_, err_);
    }

    test_support::TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(JobcheckCommand, DescribesAValidJob) {
    EXPECT_EQ(run({job_file(test_support::sample_colour_stream())}), jobcheck::exit_valid);
    const std::string dump = out_.str();
    EXPECT_THAT(dump, HasSubstr("packets 21-21 at byte 664: 1 data packets, 379 data bytes, the "
                                "last with flag 00"));
    EXPECT_THAT(dump, HasSubstr("job language: HRESOLUTION=600 VRESOLUTION=600 PAPER=ISO_A4"));
    EXPECT_THAT(dump, HasSubstr("ESC$b21W table block 1, 21 bytes"));
    EXPECT_THAT(dump, HasSubstr("ESC*v6W configure image data: 02 03 00 08 08 08 (colour rows)"));
    EXPECT_THAT(dump, HasSubstr("rows: 2 sent (3 planes each, 5 bytes a plane), 3 blank rows "
                                "skipped, 5 rows down to the last row sent"));
    EXPECT_THAT(dump, HasSubstr("result: the job keeps every rule"));
    EXPECT_EQ(err_.str(), "");
}

TEST_F(JobcheckCommand, DecodesAJobFileByItsPath) {
    const Bytes stream = test_support::sample_grey_stream();
    const jobcheck::DecodedJob job = jobcheck::decode_job_file(job_file(stream));
    EXPECT_EQ(job.violation, "");
    EXPECT_EQ(job.stream.bytes, stream);
    EXPECT_THAT(jobcheck::decode_job_file(path("missing.dat")).violation, HasSubstr("cannot open"));
}

TEST_F(JobcheckCommand, WritesTheUnwrappedStreamExactly) {
    const Bytes stream = test_support::sample_colour_stream(test_support::long_table_block());
    ASSERT_EQ(run({"--stream-out", path("Vral.dat"), job_file(stream)}), jobcheck::exit_valid);
    EXPECT_EQ(read_bytes(path("Vral.dat")), stream);
}

TEST_F(JobcheckCommand, WritesPicturesOfThePagesTheJobsDraw) {
    struct PictureCase {
        const char* what;
        Bytes stream;
        png_uint_32 format;
        std::uint8_t bit_depth;
        std::uint8_t colour_type;
        // The page as the stream's builder drew it: rows not sent are white.
        Picture expected;
    };
    const std::vector<Bytes> grey = test_support::sample_grey_rows();
    const Bytes one_bit_0 = ink_pixels(test_support::sample_one_bit_row_0());
    const Bytes one_bit_4 = ink_pixels(test_support::sample_one_bit_row_4());
    const std::vector<PictureCase> cases = {
        {"colour", test_support::sample_colour_stream(), PNG_FORMAT_RGB, 8, PNG_COLOR_TYPE_RGB,
         picture_of(5, 5, 3,
                    {{0, rgb_pixels(test_support::sample_colour_row_0())},
                     {4, rgb_pixels(test_support::sample_colour_row_4())}})},
        {"grey", test_support::sample_grey_stream(), PNG_FORMAT_GRAY, 8, PNG_COLOR_TYPE_GRAY,
         picture_of(4, 4, 1, {{0, grey[0]}, {1, grey[1]}, {3, grey[2]}})},
        {"1-bit", test_support::sample_one_bit_stream(), PNG_FORMAT_GRAY, 1, PNG_COLOR_TYPE_GRAY,
         picture_of(24, 6, 1, {{0, one_bit_0}, {1, one_bit_0}, {4, one_bit_4}, {5, one_bit_4}})},
    };
    for (const PictureCase& c : cases) {
        const std::string png = path("page.png");
        ASSERT_EQ(run({job_file(c.stream), "--png", png}), jobcheck::exit_valid) << c.what;
        const Bytes file = read_bytes(png);
        ASSERT_GT(file.size(), 26u) << c.what;
        EXPECT_EQ(file[24], c.bit_depth) << c.what;
        EXPECT_EQ(file[25], c.colour_type) << c.what;
        const Picture picture = test_support::read_png_file(png, c.format);
        EXPECT_EQ(picture.width, c.expected.width) << c.what;
        EXPECT_EQ(picture.height, c.expected.height) << c.what;
        EXPECT_EQ(picture.pixels, c.expected.pixels) << c.what;
    }
}

TEST_F(JobcheckCommand, ReportsABrokenRuleAndDrawsNothing) {
    Bytes stream = test_support::sample_colour_stream();
    stream.pop_back(); // cuts the universal exit that ends the job
    const std::string png = path("page.png");
    // The job's name, a line feed in it, is shown on the one line.
    EXPECT_EQ(
        run({job_file(stream, "cut\njob.dat"), "--png", png, "--stream-out", path("Vral.dat")}),
        jobcheck::exit_violation);
    EXPECT_THAT(out_.str(), HasSubstr("result: RULE VIOLATION: stream byte"));
    EXPECT_THAT(err_.str(), testing::StartsWith("jobcheck: \"" + path("cut\\njob.dat") +
                                                "\": stream byte 370: the stream ends inside an "
                                                "escape sequence\n"));
    EXPECT_THAT(err_.str(), HasSubstr("no picture written: the job breaks a rule"));
    EXPECT_FALSE(std::filesystem::exists(png));
    // The packets keep their rules, so the stream they carry is still written.
    EXPECT_EQ(read_bytes(path("Vral.dat")), stream);
}

TEST_F(JobcheckCommand, HelpPrintsTheUsageAndDoesNothingElse) {
    const std::string job = job_file(test_support::sample_grey_stream());
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {job, "--png", path("page.png"), "--help"}, {"--bogus", "--help"}}) {
        EXPECT_EQ(run(arguments), jobcheck::exit_valid) << testing::PrintToString(arguments);
        EXPECT_THAT(out_.str(), testing::StartsWith("usage: jobcheck [--stream-out FILE]"));
        EXPECT_EQ(err_.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(path("page.png")));
}

// Each refusal is one line that names what is wrong.
TEST_F(JobcheckCommand, FailsOnBadArgumentsAndFilesThatCannotBeReadOrWritten) {
    const std::string job = job_file(test_support::sample_grey_stream());
    // One byte over the bound; the file system keeps it without its zeros.
    const std::string too_large = path("too_large.dat");
    std::ofstream(too_large).close();
    std::filesystem::resize_file(too_large, jobcheck::max_job_file_bytes + 1);
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } refusals[] = {
        {{}, "jobcheck: no job file given (see jobcheck --help)\n"},
        {{job, "--pgn", "x.png"}, "jobcheck: unknown option --pgn (see jobcheck --help)\n"},
        {{job, job}, "jobcheck: unexpected argument \"" + job + "\" (see jobcheck --help)\n"},
        {{"--png"}, "jobcheck: --png needs a file name (see jobcheck --help)\n"},
        {{job, "--png", ""}, "jobcheck: --png needs a file name (see jobcheck --help)\n"},
        {{"--stream-out", "", job},
         "jobcheck: --stream-out needs a file name (see jobcheck --help)\n"},
        {{job, "--stream-out"}, "jobcheck: --stream-out needs a file name (see jobcheck --help)\n"},
        {{path("missing.dat")},
         "jobcheck: cannot open \"" + path("missing.dat") + "\": No such file or directory\n"},
        {{path("missing\t.dat")},
         "jobcheck: cannot open \"" + path("missing\\t.dat") + "\": No such file or directory\n"},
        {{too_large},
         "jobcheck: cannot check \"" + too_large +
             "\": it holds more than 1073741824 bytes, the most the job inspector checks\n"},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(run(refusal.arguments), jobcheck::exit_failure)
            << testing::PrintToString(refusal.arguments);
        EXPECT_EQ(err_.str(), refusal.line);
        EXPECT_EQ(out_.str(), "");
    }

    // An output file that cannot be written: in a folder that is not there,
    // or where a folder stands.
    std::filesystem::create_directory(path("folder.out"));
    const struct {
        std::string name;
        const char* reason;
    } unwritable[] = {
        {path("no/such/folder.out"), "No such file or directory"},
        {path("folder.out"), "Is a directory"},
    };
    for (const char* option : {"--png", "--stream-out"}) {
        for (const auto& file : unwritable) {
            SCOPED_TRACE(std::string(option) + " " + file.name);
            EXPECT_EQ(run({job, option, file.name}), jobcheck::exit_failure);
            EXPECT_EQ(err_.str(),
                      "jobcheck: cannot write \"" + file.name + "\": " + file.reason + "\n");
        }
    }
}

// A page that sends no row (a white drawing) keeps every rule; its picture
// is the blank A4 paper at 600 dpi: 4960.6 x 7015.7 dots.
TEST_F(JobcheckCommand, DrawsABlankPageAsWhitePaper) {
    test_support::CommandStreamBuilder blank;
    blank.job_start(test_support::a4_job_language)
        .page_start(test_support::grey_image_format, {"*t600R"})
        .page_end();
    const std::string png = path("blank.png");
    EXPECT_EQ(run({job_file(blank.bytes()), "--png", png}), jobcheck::exit_valid);
    EXPECT_EQ(err_.str(), "");
    const Bytes file = read_bytes(png);
    ASSERT_GT(file.size(), 24u);
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
               std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    EXPECT_EQ(be32(16), 4961u) << "width";
    EXPECT_EQ(be32(20), 7016u) << "height";
}

// The report on a full disk (the standard output on /dev/full) fails the
// command with one line that says so, whatever the job; the same report on
// a disk with room is written.
TEST_F(JobcheckCommand, AReportThatCannotBeWrittenFailsTheCommand) {
    Bytes cut = test_support::sample_colour_stream();
    cut.pop_back();
    const std::string broken = job_file(cut, "broken.dat");
    const std::string valid = job_file(test_support::sample_grey_stream());
    const std::string not_written =
        "jobcheck: cannot write the report to the standard output: the disk is full\n";
    const std::string broken_line = "jobcheck: \"" + broken +
                                    "\": stream byte 370: the stream ends inside an escape "
                                    "sequence\n";
    const struct {
        std::string arguments;
        int status_with_room;
        std::string err_with_room;
    } cases[] = {
        {"--help", jobcheck::exit_valid, ""},
        {"'" + valid + "' --png '" + path("page.png") + "'", jobcheck::exit_valid, ""},
        {"'" + broken + "'", jobcheck::exit_violation, broken_line},
    };
    const std::string report = path("report.txt");
    const std::string err = path("err.txt");
    const auto run_command = [&](const std::string& arguments, const std::string& out) {
        const int status = std::system(
            ("\"" JOBCHECK_COMMAND "\" " + arguments + " > '" + out + "' 2> '" + err + "'")
                .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run_command(c.arguments, "/dev/full"), jobcheck::exit_failure);
        EXPECT_EQ(test_support::read_file(err), c.err_with_room + not_written);
        EXPECT_EQ(run_command(c.arguments, report), c.status_with_room);
        EXPECT_EQ(test_support::read_file(err), c.err_with_room);
        EXPECT_NE(test_support::read_file(report), "");
    }
}

// A picture named as a stream, as a shell user names one, goes into that
// stream: the standard output on a file, after or before the report there
// (fd/1), bash's process substitution, a pipe to another command, or another
// open file of the command, after what it held where the shell opened it to
// append (stderr, fd/3). The links fd and stderr are the test's own, and
// stand in for /dev/fd and /dev/stderr, which a command that replaced them
// would take from the whole machine.
TEST_F(JobcheckCommand, APictureNamedAsAStreamIsWrittenToIt) {
    const std::string job = job_file(test_support::sample_grey_stream());
    std::filesystem::create_symlink("/proc/self/fd", path("fd"));
    std::filesystem::create_symlink("/proc/self/fd/2", path("stderr"));
    const auto run_script = [&](const std::string& script) {
        const std::string file = path("script.sh");
        test_support::write_file(file, script);
        const int status = std::system(("bash '" + file + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string command = "\"" JOBCHECK_COMMAND "\" '" + job + "'";
    ASSERT_EQ(
        run_script(command + " --png '" + path("page.png") + "' > '" + path("report.txt") + "'"),
        jobcheck::exit_valid);
    const std::string picture = test_support::read_file(path("page.png"));
    const std::string report = test_support::read_file(path("report.txt"));
    ASSERT_THAT(picture, testing::StartsWith("\x89PNG"));

    EXPECT_EQ(run_script(command + " --png '" + path("fd") + "/1' > '" + path("both.txt") + "'"),
              jobcheck::exit_valid);
    EXPECT_THAT(test_support::read_file(path("both.txt")),
                testing::AnyOf(report + picture, picture + report));
    EXPECT_EQ(run_script(command + " --png >(cat > '" + path("piped.png") + "') > '" +
                         path("report.txt") + "'; status=$?; wait $!; exit $status"),
              jobcheck::exit_valid);
    EXPECT_EQ(test_support::read_file(path("piped.png")), picture);
    EXPECT_EQ(test_support::read_file(path("report.txt")), report);

    const struct {
        std::string name;
        const char* redirection;
        const char* held;
    } open_files[] = {
        {path("stderr"), "2>>", "log\n"},
        {path("fd") + "/3", "3>>", "log\n"},
        {path("fd") + "/3", "3>", ""},
    };
    for (const auto& c : open_files) {
        SCOPED_TRACE(c.name + " " + c.redirection);
        test_support::write_file(path("log.txt"), "log\n");
        EXPECT_EQ(run_script(command + " --png '" + c.name + "' > '" + path("report.txt") + "' " +
                             c.redirection + "'" + path("log.txt") + "'"),
                  jobcheck::exit_valid);
        EXPECT_EQ(test_support::read_file(path("log.txt")), c.held + picture);
    }
    for (const char* link : {"fd", "stderr"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(path(link))) << link;
    }
}

// A name that leads into the command's own list of open files where no
// descriptor is open (the standard output or error closed, or a number not
// open) is refused with exit status 2, naming the descriptor, and never
// replaced; so is one of a descriptor open for reading only. The links are
// the test's own, standing in for /dev/stdout, /dev/stderr and /dev/fd.
TEST_F(JobcheckCommand, ANameOfADescriptorNotOpenForWritingIsRefusedNotReplaced) {
    const std::string job = job_file(test_support::sample_grey_stream());
    std::filesystem::create_symlink("/proc/self/fd/1", path("stdout"));
    std::filesystem::create_symlink("/proc/self/fd/2", path("stderr"));
    std::filesystem::create_symlink("/proc/self/fd", path("fd"));
    const std::string not_open = " of the command, which is not open; it is not replaced";
    const struct {
        std::string name;
        std::string redirection;
        // The line's reason; empty where the error output is closed.
        std::string reason;
    } cases[] = {
        {path("stdout"), ">&-", "it leads to descriptor 1" + not_open},
        {path("stderr"), "2>&-", ""},
        {path("fd") + "/900", "", "it leads to descriptor 900" + not_open},
        {path("fd") + "/0", "< '" + job + "'",
         "it leads to descriptor 0 of the command, which is not open for writing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.redirection);
        const std::string script = path("script.sh");
        test_support::write_file(script, "\"" JOBCHECK_COMMAND "\" '" + job + "' --png '" + c.name +
                                             "' > '" + path("report.txt") + "' 2> '" +
                                             path("err.txt") + "' " + c.redirection);
        const int status = std::system(("bash '" + script + "'").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == jobcheck::exit_failure) << status;
        if (!c.reason.empty()) {
            EXPECT_THAT(test_support::read_file(path("err.txt")),
                        HasSubstr("jobcheck: cannot write \"" + c.name + "\": " + c.reason + "\n"));
        }
    }
    for (const char* link : {"stdout", "stderr", "fd"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(path(link))) << link;
    }
}

// A name through another process's list of open files (the shell's
// /proc/PID/fd/3) that leads to a file the command holds open too is written
// through the command's own descriptor, after what the file held; one that
// the command does not hold, or holds for reading only, is refused, and the
// file is not cut short.
TEST_F(JobcheckCommand, ANameThroughAnotherProcesssOpenFilesIsWrittenOnlyAsTheCommandHoldsIt) {
    const std::string job = job_file(test_support::sample_grey_stream());
    test_support::write_file(path("page.png"), "");
    const std::string log = path("log.txt");
    const struct {
        std::string redirection;
        int status;
        // The reason of the refusal; empty when the picture is written.
        std::string reason;
    } cases[] = {
        {"", jobcheck::exit_valid, ""},
        {"3>&-", jobcheck::exit_failure,
         "it leads through another process's open files to \"" + log +
             "\", a file the command does not hold open; it is not cut short\n"},
        {"3< '" + log + "'", jobcheck::exit_failure,
         "it leads to descriptor 3 of the command, which is not open for writing\n"},
    };
    std::string picture;
    ASSERT_EQ(run({job, "--png", path("page.png")}), jobcheck::exit_valid);
    picture = test_support::read_file(path("page.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        test_support::write_file(log, "log\n");
        const std::string script = path("script.sh");
        test_support::write_file(script, "exec 3>>'" + log + "'; \"" JOBCHECK_COMMAND "\" '" + job +
                                             "' --png /proc/$$/fd/3 > '" + path("report.txt") +
                                             "' 2> '" + path("err.txt") + "' " + c.redirection);
        const int status = std::system(("bash '" + script + "'").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        EXPECT_EQ(test_support::read_file(log), "log\n" + (c.reason.empty() ? picture : ""));
        if (!c.reason.empty()) {
            EXPECT_THAT(test_support::read_file(path("err.txt")), testing::EndsWith(c.reason));
        }
    }
}

// Every folder and link on an output name's path is judged as the plot
// judges its output folder's path: another user's link on the way, whether
// it leads to a folder of the user's own or to one anyone may write in, and
// another user's folder that holds the name, are refused with a line that
// names them, and nothing is written there. Giving a link or a folder away
// takes root.
TEST_F(JobcheckCommand, EveryFolderAndLinkOnAnOutputNamesPathIsJudged) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can give a link away";
    }
    namespace fs = std::filesystem;
    const fs::path shared = path("shared");
    const fs::path docs = path("docs");
    const fs::path catcher = path("catch");
    const fs::path others = path("others");
    for (const fs::path& folder : {shared, docs, catcher, others}) {
        fs::create_directory(folder);
    }
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(catcher.c_str(), 0777), 0);
    test_support::write_file((docs / "x.png").string(), "precious");
    fs::create_directory_symlink(docs, shared / "to-docs");
    fs::create_directory_symlink(catcher, shared / "to-catch");
    for (const fs::path& theirs : {catcher, others, shared / "to-docs", shared / "to-catch"}) {
        ASSERT_EQ(::lchown(theirs.c_str(), test_support::other_user, test_support::other_user), 0);
    }
    const auto link_of_another_user = [](const fs::path& link) {
        return "it passes through \"" + link.string() +
               "\", which is a link of another user (owner \"nobody\", mode 0777), who could "
               "change where it leads";
    };
    const std::string job = job_file(test_support::sample_grey_stream());
    const struct {
        const char* option;
        fs::path name;
        std::string reason;
    } cases[] = {
        {"--png", shared / "to-docs" / "x.png", link_of_another_user(shared / "to-docs")},
        {"--stream-out", shared / "to-docs" / "x.png", link_of_another_user(shared / "to-docs")},
        {"--png", shared / "to-catch" / "x.png", link_of_another_user(shared / "to-catch")},
        {"--png", others / "x.png",
         "it passes through \"" + others.string() +
             "\", which belongs to another user (owner \"nobody\", mode 0755), who could plant "
             "links or swap folders in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name.string());
        EXPECT_EQ(run({job, c.option, c.name.string()}), jobcheck::exit_failure);
        EXPECT_EQ(err_.str(), "jobcheck: cannot write \"" + c.name.string() + "\": " + c.reason +
                                  "; nothing is written there\n");
    }
    EXPECT_EQ(test_support::read_file((docs / "x.png").string()), "precious");
    EXPECT_TRUE(fs::is_empty(catcher));
    EXPECT_TRUE(fs::is_empty(others));
}

// Another user's pipe at the name in a folder others may write in (such as
// /tmp) is refused with a line that names it with its owner and mode, and
// that user gets nothing. Giving a pipe away takes root.
TEST_F(JobcheckCommand, AnotherUsersPipeWhereOthersMayWriteIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can give a pipe away";
    }
    const std::filesystem::path shared = path("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path pipe = shared / "v.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::chown(pipe.c_str(), test_support::other_user, test_support::other_user), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(run({job_file(test_support::sample_grey_stream()), "--png", pipe.string()}),
              jobcheck::exit_failure);
    EXPECT_EQ(err_.str(), "jobcheck: cannot write \"" + pipe.string() +
                              "\": it is a pipe of another user (owner \"nobody\", mode 0644) in a "
                              "folder others may write in; it is neither written into nor "
                              "replaced\n");
    char received[16];
    EXPECT_LE(::read(reader, received, sizeof received), 0);
    ::close(reader);
}

// A file is read up to the bound and one byte past it, no further, so that a
// device or a pipe without end is refused as a file too large.
TEST_F(JobcheckCommand, ReadsAJobFileUpToTheBoundAndNoFurther) {
    const Bytes sixteen(16, 0x5A);
    const std::string file = path("sixteen.dat");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(sixteen.data()), sixteen.size());
    const struct {
        std::string path;
        std::size_t max_bytes;
        std::string error; // empty when the file is read
    } cases[] = {
        {file, 16, ""},
        {file, 15,
         "cannot check \"" + file +
             "\": it holds more than 15 bytes, the most the job inspector checks"},
        {"/dev/zero", 1000,
         "cannot check \"/dev/zero\": it holds more than 1000 bytes, the most the job inspector "
         "checks"},
    };
    for (const auto& c : cases) {
        Bytes bytes{1, 2, 3};
        std::string error;
        EXPECT_EQ(jobcheck::read_file(c.path, bytes, error, c.max_bytes), c.error.empty())
            << c.path << " " << c.max_bytes;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(bytes, c.error.empty() ? sixteen : Bytes{}) << c.path << " " << c.max_bytes;
    }
}

// Pictures too big to draw in reasonable time are refused before the file
// is made: too many pixels, or long skips of white that no row fills.
TEST_F(JobcheckCommand, RefusesPicturesTooBigToDraw) {
    // PackBits of a grey row: 128 pixels a record, then the rest.
    const auto wide_row = [](std::size_t pixels) {
        Bytes row;
        for (; pixels >= 128; pixels -= 128) {
            row.insert(row.end(), {0x81, 0x40});
        }
        if (pixels >= 2) {
            row.insert(row.end(), {static_cast<std::uint8_t>(257 - pixels), 0x40});
        } else if (pixels == 1) {
            row.insert(row.end(), {0x00, 0x40});
        }
        return row;
    };
    const struct {
        std::size_t width;
        const char* skip;
        std::string refusal;
    } cases[] = {
        // A valid job, but 4.8 GB of pixels.
        {6000, "*b799998Y", "a page of 6000 x 800000 pixels is too big for a picture"},
        // A job of 3 kB whose rows of 100,000 pixels stand 10,738 rows apart:
        // 1.07 GB of white picture, drawn for seconds, fills nothing.
        {100000, "*b10738Y",
         "the page skips 10738 rows of 100000 pixels: 1073800000 bytes of white picture that "
         "no row of the job fills (at most 1073741824 are drawn)"},
    };
    for (const auto& c : cases) {
        test_support::CommandStreamBuilder tall;
        tall.job_start(test_support::a4_job_language)
            .page_start(test_support::grey_image_format, {"*t600R"})
            .data_command("*b", 'W', wide_row(c.width))
            .escape(c.skip)
            .data_command("*b", 'W', wide_row(c.width))
            .page_end();
        EXPECT_EQ(run({job_file(tall.bytes()), "--png", path("tall.png")}), jobcheck::exit_failure)
            << c.width;
        EXPECT_THAT(err_.str(), HasSubstr(c.refusal));
        EXPECT_FALSE(std::filesystem::exists(path("tall.png"))) << c.width;
    }
}

} // namespace
