/*
 * Checks how job start embeds table files and how it stops on a bad one. Paths in
 * g_vralg_job.table_paths are read in kind order, and each non-empty file becomes one
 * length-framed block after the header. SetUp records that header by writing a job start with no
 * tables and cutting off its final ESC "&a1N". A file that cannot be opened or read ends the
 * stream after the blocks already written; job start then returns -1 and one error line appears in
 * failures_.
 */
#include "job_output/vralg_job_params.h"
#include "job_output/vralg_stream_writer.h"
#include "tests/job_output/job_output_fixtures.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using job_output_test::FailureLines;
using job_output_test::MemoryStream;
using test_support::TempFolder;

const std::string esc = "\x1b";

class VralgTableFile : public ::testing::Test {
  protected:
    void SetUp() override {
        g_vralg_job = VRALG_JobParams{};
        MemoryStream stream;
        // The global job is reset first, so header_ is a default job's header. Each test's own job
        // start matches it because the tests change only table paths.
        VRALG_SendJobStart(stream.file(), 0);
        const std::string bare = stream.contents();
        // Everything up to ESC "E", the point where the blocks begin.
        header_ = bare.substr(0, bare.size() - (esc + "&a1N").size());
    }
    void TearDown() override { g_vralg_job = VRALG_JobParams{}; }

    std::string table(const char* name, const std::string& contents) {
        const std::string path = folder_.file(name);
        job_output_test::write_file(path, contents);
        return path;
    }

    static std::string block(const std::string& contents) {
        // This is the framing the writer uses: ESC "$b", the decimal length, "W" and the raw
        // bytes.
        return esc + "$b" + std::to_string(contents.size()) + "W" + contents;
    }

    TempFolder folder_;
    FailureLines failures_;
    std::string header_;
};

TEST_F(VralgTableFile, MissingFirstFileEndsTheStreamAfterTheReset) {
    const std::string missing = folder_.file("ingamma.tbl");
    g_vralg_job.table_paths[VRALG_JobParams::table_ingamma] = missing;
    g_vralg_job.table_paths[VRALG_JobParams::table_csc2] = table("csc2.tbl", "abc");

    MemoryStream stream;
    EXPECT_EQ(VRALG_SendJobStart(stream.file(), 0), -1);
    // csc2 is valid but never written: the stream stops at the header, with no further blocks and
    // no ESC "&a1N".
    EXPECT_EQ(stream.contents(), header_);
    ASSERT_EQ(failures_.lines().size(), 1u);
    EXPECT_EQ(failures_.lines()[0], "ERROR!: Can't open the file \"" + missing + "\".\n");
}

TEST_F(VralgTableFile, MissingThirdFileKeepsTheBlocksBeforeIt) {
    g_vralg_job.table_paths[VRALG_JobParams::table_ingamma] = table("ingamma.tbl", "one");
    g_vralg_job.table_paths[VRALG_JobParams::table_csc2] = table("csc2.tbl", "two!");
    g_vralg_job.table_paths[VRALG_JobParams::table_outgamma] = folder_.file("outgamma.tbl");
    g_vralg_job.table_paths[VRALG_JobParams::table_index] = table("index.tbl", "six");

    MemoryStream stream;
    EXPECT_EQ(VRALG_SendJobStart(stream.file(), 0), -1);
    // The ingamma and csc2 blocks stay, while index, which comes after the failing outgamma, is
    // not written.
    EXPECT_EQ(stream.contents(), header_ + block("one") + block("two!"));
    EXPECT_EQ(failures_.lines().size(), 1u);
}

TEST_F(VralgTableFile, EmptyFileWritesNoBlock) {
    g_vralg_job.table_paths[VRALG_JobParams::table_resoparam] = table("resoparam.tbl", "");
    g_vralg_job.table_paths[VRALG_JobParams::table_ed] = table("ed.tbl", "e");

    MemoryStream stream;
    EXPECT_EQ(VRALG_SendJobStart(stream.file(), 0), 0);
    // The empty resoparam file yields no block and no error, and the stream continues with ed and
    // the closing ESC "&a1N".
    EXPECT_EQ(stream.contents(), header_ + block("e") + esc + "&a1N");
    EXPECT_TRUE(failures_.lines().empty());
}

TEST_F(VralgTableFile, LargeFileWithEscapesIsOneBlock) {
    // Framing is by length only: escapes and job-language text inside a table
    // pass through, and lengths beyond 65535 are written as they are.
    std::string contents = job_output_test::random_bytes(70000, 7);
    const std::string job_language = esc + "%-12345X@PJL";
    contents.replace(100, job_language.size(), job_language);
    contents[5000] = '\x1b';

    MemoryStream stream;
    // VRALG_SendTableFile also works on its own, returning 0 after writing one block.
    EXPECT_EQ(VRALG_SendTableFile(stream.file(), table("csc2.tbl", contents).c_str()), 0);
    // Compared as a whole, without printing 70000 bytes on a mismatch.
    EXPECT_TRUE(stream.contents() == esc + "$b70000W" + contents);
}

TEST_F(VralgTableFile, DirectoryInPlaceOfAFileIsAReadFailure) {
    const std::string directory = folder_.file("ed.tbl");
    std::filesystem::create_directory(directory);
    g_vralg_job.table_paths[VRALG_JobParams::table_ed] = directory;
    g_vralg_job.table_paths[VRALG_JobParams::table_index] = table("index.tbl", "six");

    MemoryStream stream;
    EXPECT_EQ(VRALG_SendJobStart(stream.file(), 0), -1);
    EXPECT_EQ(stream.contents(), header_);
    ASSERT_EQ(failures_.lines().size(), 1u);
    // The message says read, not open, so this path gets past the open step and fails when read;
    // index after it is not written.
    EXPECT_EQ(failures_.lines()[0], "ERROR!: Can't read the file \"" + directory + "\".\n");
}

} // namespace
