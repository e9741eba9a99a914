/*
 * Runs the gen_lang program as a child process on copies of the English resource sources in a
 * temporary folder, then checks the C++ tables it writes or the errors it reports. add_build
 * copies five TSV files into a folder named by a build letter, and apply makes one textual
 * replacement in one copy. run then calls the program with the root, the out folder and a list of
 * letter:code-page pairs, sending its standard error to a file. A passing run must exit 0 with no
 * error text. Each refusal must exit 1, contain every expected phrase and leave no English tables
 * file.
 */
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps bytes as written; a file that cannot be opened yields an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// One change to a copy of the English sources.
struct Edit {
    // letter is the build folder the edit applies to, and file is relative to that folder.
    char letter;
    std::string file;
    std::string from;
    std::string to;
};

struct GeneratorRun {
    // status is the exit code, or -1 when the child did not exit normally.
    int status;
    std::string errors;
};

class GenLang : public testing::Test {
  protected:
    // The out folder must exist before run passes it to the generator.
    void SetUp() override { fs::create_directory(root_ / "out"); }

    // Gives build `letter` the English sources.
    void add_build(char letter) {
        const fs::path directory = root_ / std::string(1, letter);
        fs::create_directories(directory);
        for (const char* file :
             {"tables.tsv", "papersize.tsv", "texts.tsv", "dialogs.tsv", "dialog_controls.tsv"}) {
            fs::copy_file(fs::path(RESOURCES_SOURCE_DIR) / "e" / file, directory / file);
        }
    }

    void apply(const Edit& edit) {
        const fs::path path = root_ / std::string(1, edit.letter) / edit.file;
        std::string content = read_file(path);
        // Only the first occurrence is replaced. ASSERT_NE in this void helper only returns from
        // apply, so a missing text still lets the test run on.
        const std::size_t at = content.find(edit.from);
        ASSERT_NE(at, std::string::npos) << edit.from;
        content.replace(at, edit.from.size(), edit.to);
        write_file(path, content);
    }

    GeneratorRun run(const std::string& builds) {
        const fs::path log = root_ / "errors.txt";
        // Each path is quoted so spaces survive the shell; "2>" sends the generator's standard
        // error to the log.
        const std::string command = std::string("\"") + GEN_LANG_PATH + "\" \"" + root_.string() +
                                    "\" \"" + (root_ / "out").string() + "\" " + builds + " 2> \"" +
                                    log.string() + "\"";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(log)};
    }

    test_support::TempFolder folder_;
    // A reference to folder_'s path, declared after folder_ so it binds to a member that has
    // already been constructed.
    const fs::path& root_ = folder_.path();
};

TEST_F(GenLang, WritesTheTablesOfSourcesThatPassEveryCheck) {
    add_build('e');
    // 63 bytes and the terminator fill the 64-byte field exactly.
    apply({'e', "tables.tsv", "DryPageTable\t33\t30sec.",
           "DryPageTable\t33\t" + std::string(63, 'x')});
    const GeneratorRun result = run("e:1252");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const std::string generated = read_file(root_ / "out" / "lang_e_tables.cpp");
    EXPECT_NE(generated.find("namespace lang_e"), std::string::npos);
    std::string escaped_label;
    // Each 'x' is byte 0x78, and the generated table writes every label byte as a \x escape, so 63
    // such escapes must appear.
    for (int byte = 0; byte < 63; ++byte) {
        escaped_label += "\\x78";
    }
    EXPECT_NE(generated.find("{\"" + escaped_label + "\", 33}"), std::string::npos);
    const std::string dialogs = read_file(root_ / "out" / "lang_e_dialogs.cpp");
    // The hidden and disabled automatic check box "&Keep Media Size".
    EXPECT_NE(dialogs.find("{u\"Button\", 0x08010003, 1021, \"\\x26\\x4B\\x65"), std::string::npos)
        << dialogs;
}

// edits are applied in order; expected phrases are matched as substrings, so their order in the
// error text does not matter.
struct Refusal {
    const char* name;
    std::vector<Edit> edits;
    std::vector<std::string> expected;
};

// Gives each instance its case name in test output instead of the byte dump of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// Reuses GenLang's folder and helpers, adding the Refusal parameter.
class GenLangRefusal : public GenLang, public testing::WithParamInterface<Refusal> {};

TEST_P(GenLangRefusal, NamesTheProblemAndWritesNothing) {
    add_build('e');
    add_build('f');
    for (const Edit& edit : GetParam().edits) {
        apply(edit);
    }
    // Build e is the reference others are compared with, so even a fault in build f must stop
    // every table from being written.
    const GeneratorRun result = run("e:1252 f:1252");
    EXPECT_EQ(result.status, 1);
    for (const std::string& expected : GetParam().expected) {
        EXPECT_NE(result.errors.find(expected), std::string::npos)
            << "missing \"" << expected << "\" in:\n"
            << result.errors;
    }
    // Only e's tables file is checked; its absence after a fault in f shows the generator writes
    // nothing until every build passes.
    EXPECT_FALSE(fs::exists(root_ / "out" / "lang_e_tables.cpp"));
}

// Worked lengths: 64 or 80 bytes plus the terminator take 65 or 81, one more than their fields
// hold, whereas the 63 bytes in the passing test fit exactly.
INSTANTIATE_TEST_SUITE_P(
    Sources, GenLangRefusal,
    testing::Values(
        Refusal{"OptionLabelTooLong",
                {{'f', "tables.tsv", "DryPageTable\t33\t30sec.",
                  "DryPageTable\t33\t" + std::string(64, 'x')}},
                {"f/tables.tsv:", "DryPageTable row 2", "takes 65 bytes", "holds 64"}},
        Refusal{"QualityLabelTooLong",
                {{'e', "tables.tsv", "QualityTableHighest\t2,1\tHigh",
                  "QualityTableHighest\t2,1\t" + std::string(80, 'x')}},
                {"QualityTableHighest row 1", "takes 81 bytes", "holds 80"}},
        Refusal{"LabelOutsideTheCodePage",
                {{'e', "tables.tsv", "ColorMatchTable\t0\tNone", "ColorMatchTable\t0\t\u30BD"}},
                {"ColorMatchTable row 3", "code page 1252 cannot hold"}},
        Refusal{"MissingRow",
                {{'e', "tables.tsv", "DryPageTable\t9\t60min.\n", ""}},
                {"DryPageTable has 8 rows, expected 9"}},
        Refusal{"ShorterPrefixFirst",
                {{'e', "papersize.tsv", "ISO_A2+\tINCH_17X24\nISO_A2\tISO_A2",
                  "ISO_A2\tISO_A2\nISO_A2+\tINCH_17X24"}},
                {"PaperSizeTable row 3", "begins with the prefix \"ISO_A2\" of row 2"}},
        Refusal{"PrefixTooLong",
                {{'e', "papersize.tsv", "ISO_A0\tISO_A0", std::string(64, 'P') + "\tISO_A0"}},
                {"PaperSizeTable row 0", "takes 65 UTF-16 units"}},
        Refusal{"CodeDiffersFromTheReference",
                {{'f', "tables.tsv", "DryPageTable\t33\t", "DryPageTable\t32\t"}},
                {"f/tables.tsv:", "DryPageTable row 2: key 32 differs from build e's 33"}},
        Refusal{"KeywordSetDiffersFromTheReference",
                {{'f', "papersize.tsv", "ANSI_Legal\tLEGAL", "ANSI_Legal\tLEGAL_US"}},
                {"keyword \"LEGAL_US\" is not a keyword of build e",
                 "lacks the keyword \"LEGAL\" of build e"}},
        Refusal{"DialogTextOutsideTheCodePage",
                {{'e', "dialog_controls.tsv", "\tDark\t", "\t\u6697\t"}},
                {"e/dialog_controls.tsv:", "dialog 101 control 146", "code page 1252 cannot hold"}},
        Refusal{"DialogControlDiffersFromTheReference",
                {{'f', "dialog_controls.tsv", "1078\tauto_check_box\thidden\t",
                  "1078\tauto_check_box\tshown\t"}},
                {"f/dialog_controls.tsv:", "dialog 152 control 12: id, kind or state differ"}},
        Refusal{"FormatDiffersFromTheReference",
                {{'f', "texts.tsv", "The Tessaplot Printer Driver for %s", "The driver for %d"}},
                {"text not_installed: its printf conversions differ"}}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

} // namespace
