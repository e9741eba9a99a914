/*
 * Checks the parsing and loading of description files: node headers with an optional kind, name =
 * value properties, the error messages for malformed lines, the file name derived from a driver
 * path, and loading by a UTF-16 path. Each malformed input must fail with a message that begins
 * with its line number. Loading a folder, a pipe or a link to a device runs in a child process
 * with a time limit, so a read that blocks ends the child instead of stalling the run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/description/description_file.h"
#include "platform/text/utf.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/temp_folder.h"

namespace {

using platform::DescriptionFile;

TEST(DescriptionFileTest, ReadsNodesKindsAndProperties) {
    std::string error;
    // Begins with a UTF-8 byte order mark and a comment line, mixes CRLF and LF endings and leaves
    // trailing spaces after a value, all of which the parse must accept.
    const auto file = DescriptionFile::parse("\xEF\xBB\xBF# a comment\n"
                                             "[\\DPIA_directory\\TK2200]\r\n"
                                             "descriptor = Tessaplot|TK2200  \n"
                                             "\n"
                                             "[\\DPIA_directory\\Link] kind=3\n"
                                             "info=\n",
                                             error);
    ASSERT_TRUE(file) << error;
    // No header names this node, yet the test expects it to exist as the parent of the two below
    // it.
    const auto* directory = file->find_node(u"\\DPIA_directory");
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->children.size(), 2u);
    EXPECT_EQ(directory->children[0].name, u"TK2200");
    // A header without kind= gives kind 1.
    EXPECT_EQ(directory->children[0].kind, 1);
    EXPECT_EQ(directory->children[1].kind, 3);
    EXPECT_EQ(*file->find_property(u"\\DPIA_directory\\TK2200\\descriptor"), u"Tessaplot|TK2200");
    // An empty value is still a property, unlike the absent one below, which gives nullptr.
    EXPECT_EQ(*file->find_property(u"\\DPIA_directory\\Link\\info"), u"");
    EXPECT_EQ(file->find_property(u"\\DPIA_directory\\TK2200\\info"), nullptr);
    // A path without its leading backslash is not found.
    EXPECT_EQ(file->find_node(u"DPIA_directory"), nullptr);
}

TEST(DescriptionFileTest, RefusesMalformedLinesNamingTheLine) {
    // The number 99999999999 does not fit in 32 bits and is refused with the same message as a
    // missing or non-numeric kind.
    const std::pair<const char*, const char*> cases[] = {
        {"name = value\n", "line 1: property before the first node"},
        {"[\\a]\nno equals sign\n", "line 2: expected '[node]' or 'name = value'"},
        {"[\\a\n", "line 1: node header without ']'"},
        {"[a]\n", "line 1: node path must start with '\\' and have no empty name"},
        {"[\\a\\\\b]\n", "line 1: node path must start with '\\' and have no empty name"},
        {"[\\a] kind=x\n", "line 1: expected 'kind=<number>' after the node path"},
        {"[\\a] kind=\n", "line 1: expected 'kind=<number>' after the node path"},
        {"[\\a] kind=99999999999\n", "line 1: expected 'kind=<number>' after the node path"},
        {"[\\a]\nx = 1\nx = 2\n", "line 3: property given twice"},
        {"[\\a]\n = 1\n", "line 2: property name is empty or contains '\\'"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(DescriptionFile::parse(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(DescriptionFileTest, LiesBesideTheDriverUnderTheDriversName) {
    // The extension after the file name's last dot becomes .DRC and a name without one gets .DRC
    // appended; a dot in a folder name is left alone, and '/' separators work too.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\drv\\rstdvex10_10.hdi", u"C:\\drv\\rstdvex10_10.DRC"},
        {u"C:\\x.y\\z.hdi", u"C:\\x.y\\z.DRC"},
        {u"C:\\a.b\\plugin", u"C:\\a.b\\plugin.DRC"},
        {u"/tmp/drv/rstdvex10_10.hdi", u"/tmp/drv/rstdvex10_10.DRC"},
    };
    for (const auto& [driver, description] : cases) {
        EXPECT_EQ(platform::description_file_path(driver), description);
    }
}

TEST(DescriptionFileTest, LoadsByWidePathWithBackslashes) {
    const test_support::TempFolder folder;
    std::ofstream(folder.path() / "x.DRC") << "[\\n]\np = v\n";
    std::string error;
    // Written through the native path but loaded by a UTF-16 path joined with '\', which the test
    // expects load to resolve to the same file.
    const std::u16string path = test_support::wide_path(folder.path()) + u"\\x.DRC";
    const auto file = DescriptionFile::load(path, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(*file->find_property(u"\\n\\p"), u"v");
    EXPECT_FALSE(DescriptionFile::load(path + u".missing", error));
    EXPECT_EQ(error, "No such file or directory");
}

// A folder, a pipe, a device or a link to one is no description file: it is
// refused without waiting for a writer to the pipe or reading the device
// until the size limit. Each is read in a child process, so that a wait
// fails the test instead of holding it up.
TEST(DescriptionFileTest, RefusesWhatIsNoRegularFileUnread) {
    const test_support::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "folder.DRC");
    // Opening a FIFO for reading blocks until a writer appears, and /dev/zero below never ends, so
    // each must be refused before it is read.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.DRC").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.path() / "zeros.DRC");
    for (const char* name : {"folder.DRC", "pipe.DRC", "zeros.DRC"}) {
        SCOPED_TRACE(name);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                std::string error;
                const auto file = DescriptionFile::load(test_support::wide_path(folder.path()) +
                                                            u"\\" + platform::from_utf8(name),
                                                        error);
                // The child exits 0 only when the load fails with exactly this message.
                return !file && error == "it is not a regular file" ? 0 : 1;
            },
            std::chrono::seconds(20));
        EXPECT_FALSE(end.timed_out);
        EXPECT_TRUE(test_support::exited_with(end, 0));
    }
}

} // namespace
