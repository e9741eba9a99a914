// The hostsim command as its user runs it, on plug-in folders that will not
// do: each is one line that names the folder or the build and says why, and
// exit status 2, as for the other commands; and with its report on a full
// disk.
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <elf.h>
#include <filesystem>
#include <initializer_list>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

class HostsimCommand : public testing::Test {
  protected:
    // Runs hostsim in the folder with the plug-in folder (quoted) and the
    // further options as the shell splits them; one that waits for more than
    // a minute is ended with exit status 124.
    CommandRun run(const fs::path& folder, const std::string& plugins,
                   const std::string& options = "") const {
        const std::string out = folder_.file("out.txt");
        const std::string err = folder_.file("err.txt");
        const std::string command = "cd \"" + folder.string() +
                                    "\" && timeout 60 \"" HOSTSIM_COMMAND_PATH "\" --plugins \"" +
                                    plugins + "\" " + options + " > \"" + out + "\" 2> \"" + err +
                                    "\"";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_support::read_file(out),
                test_support::read_file(err)};
    }

    // A folder of the given name with copies of the English build's files.
    fs::path build_folder(const std::string& name, std::initializer_list<const char*> files) const {
        const fs::path folder = folder_.path() / name;
        fs::create_directory(folder);
        for (const char* file : files) {
            fs::copy_file(fs::path(RSTDV_PLUGIN_DIR) / file, folder / file);
        }
        return folder;
    }
    // A folder with copies of all the English build's files but the one
    // named, which the caller puts there.
    fs::path build_folder_without(const std::string& name, const char* left_out) const {
        const fs::path folder =
            build_folder(name, {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"});
        fs::remove(folder / left_out);
        return folder;
    }

    test_support::TempFolder folder_;
};

// A copy of the file with the byte at the offset changed to the value.
void write_changed_copy(const fs::path& from, const fs::path& to, std::size_t offset, char value) {
    std::string bytes = test_support::read_file(from.string());
    bytes.at(offset) = value;
    test_support::write_file(to.string(), bytes);
}

TEST_F(HostsimCommand, RefusesAFolderOrBuildThatCannotBeReadOrLoaded) {
    const fs::path root = folder_.path();
    const fs::path without_resources = build_folder("without_resources", {"rstdvex10_10.hdi"});
    const fs::path not_a_module = build_folder("not_a_module", {});
    test_support::write_file((not_a_module / "rstdvex10_10.hdi").string(), "not a module");
    // Copies cut short, as a copy that ended early leaves them: the dynamic
    // linker would end the command with a bus error on either.
    const fs::path cut_module = build_folder("cut_module", {"rstdvex10_10Res.dll"});
    test_support::write_cut_copy(fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10.hdi",
                                 cut_module / "rstdvex10_10.hdi", 5000);
    const fs::path cut_resources = build_folder("cut_resources", {"rstdvex10_10.hdi"});
    test_support::write_cut_copy(fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10Res.dll",
                                 cut_resources / "rstdvex10_10Res.dll", 10000);
    const fs::path built(RSTDV_PLUGIN_DIR);
    // Description files cut short where a copy could end, inside a node's
    // name, and one that is a link to /dev/zero.
    std::vector<fs::path> cut_descriptions;
    for (const int length : {120, 567, 2371}) {
        const fs::path folder =
            build_folder_without("cut_description_" + std::to_string(length), "rstdvex10_10.DRC");
        test_support::write_cut_copy((built / "rstdvex10_10.DRC").string(),
                                     (folder / "rstdvex10_10.DRC").string(), length);
        cut_descriptions.push_back(folder);
    }
    const fs::path endless_description = build_folder_without("endless", "rstdvex10_10.DRC");
    fs::create_symlink("/dev/zero", endless_description / "rstdvex10_10.DRC");
    // Pipes at the names of the build's files: nothing writes to them.
    std::vector<fs::path> pipes;
    for (const char* name : {"rstdvex10_10.hdi", "rstdvex10_10Res.dll", "rstdvex10_10.DRC"}) {
        const fs::path folder = build_folder_without(std::string("pipe_") + name, name);
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
        pipes.push_back(folder);
    }
    // One byte changed in the program headers: the module's first no longer
    // loadable, and the resource library's code one byte shorter or longer
    // in the file than in memory. The dynamic linker ended the command with a
    // segmentation fault on either.
    const fs::path unloaded_segment = build_folder_without("unloaded_segment", "rstdvex10_10.hdi");
    write_changed_copy(built / "rstdvex10_10.hdi", unloaded_segment / "rstdvex10_10.hdi", 64, 0);
    const fs::path short_code = build_folder_without("short_code", "rstdvex10_10Res.dll");
    const std::string resources = test_support::read_file((built / "rstdvex10_10Res.dll").string());
    const std::size_t code_size =
        sizeof(ElfW(Ehdr)) + sizeof(ElfW(Phdr)) + offsetof(ElfW(Phdr), p_filesz);
    write_changed_copy(built / "rstdvex10_10Res.dll", short_code / "rstdvex10_10Res.dll", code_size,
                       static_cast<char>(resources.at(code_size) ^ 1));
    const auto description_refused = [](const fs::path& folder, const std::string& reason) {
        return "cannot load the build's description file \"" +
               (folder / "rstdvex10_10.DRC").string() + "\": " + reason;
    };
    const struct {
        const char* what;
        std::string plugins;
        std::string line;
    } refusals[] = {
        {"a missing folder", (root / "missing").string(),
         "cannot read the plug-in folder \"" + (root / "missing").string() +
             "\": No such file or directory"},
        {"a file for a folder", (not_a_module / "rstdvex10_10.hdi").string(),
         "cannot read the plug-in folder \"" + (not_a_module / "rstdvex10_10.hdi").string() +
             "\": Not a directory"},
        {"a folder without the build", root.string(),
         "cannot read the build \"" + (root / "rstdvex10_10.hdi").string() +
             "\": No such file or directory"},
        {"a build without its resource library", "without_resources",
         "cannot load the build \"" + (without_resources / "rstdvex10_10.hdi").string() +
             "\": DLL not found: rstdvex10Res.dll; \"" +
             (without_resources / "rstdvex10_10Res.dll").string() +
             "\" cannot be read: No such file or directory"},
        {"a file that is no module", not_a_module.string(),
         "cannot load the build \"" + (not_a_module / "rstdvex10_10.hdi").string() +
             "\": it is not a whole module (cut short or damaged)"},
        {"a module cut short", cut_module.string(),
         "cannot load the build \"" + (cut_module / "rstdvex10_10.hdi").string() +
             "\": it is not a whole module (cut short or damaged)"},
        // The build's box names its resource library by the product's name,
        // without the "_10" of the file, and as not found; the line names
        // the file that is not whole.
        {"a resource library cut short", cut_resources.string(),
         "cannot load the build \"" + (cut_resources / "rstdvex10_10.hdi").string() +
             "\": DLL not found: rstdvex10Res.dll; \"" +
             (cut_resources / "rstdvex10_10Res.dll").string() +
             "\" is not a whole module (cut short or damaged)"},
        {"a description file cut at 120 bytes", cut_descriptions[0].string(),
         description_refused(cut_descriptions[0], "line 4: node header without ']'")},
        {"a description file cut at 567 bytes", cut_descriptions[1].string(),
         description_refused(cut_descriptions[1], "line 16: node header without ']'")},
        {"a description file cut at 2371 bytes", cut_descriptions[2].string(),
         description_refused(cut_descriptions[2], "line 79: node header without ']'")},
        {"a description file that is a link to /dev/zero", endless_description.string(),
         description_refused(endless_description, "it is not a regular file")},
        {"a pipe for the module", pipes[0].string(),
         "cannot read the build \"" + (pipes[0] / "rstdvex10_10.hdi").string() +
             "\": it is not a regular file"},
        {"a pipe for the resource library", pipes[1].string(),
         "cannot load the build \"" + (pipes[1] / "rstdvex10_10.hdi").string() +
             "\": DLL not found: rstdvex10Res.dll; \"" +
             (pipes[1] / "rstdvex10_10Res.dll").string() + "\" is not a regular file"},
        {"a pipe for the description file", pipes[2].string(),
         description_refused(pipes[2], "it is not a regular file")},
        {"a module whose first segment is no longer loaded", unloaded_segment.string(),
         "cannot load the build \"" + (unloaded_segment / "rstdvex10_10.hdi").string() +
             "\": it is not a whole module (cut short or damaged)"},
        {"a resource library whose code is one byte off", short_code.string(),
         "cannot load the build \"" + (short_code / "rstdvex10_10.hdi").string() +
             "\": DLL not found: rstdvex10Res.dll; \"" +
             (short_code / "rstdvex10_10Res.dll").string() +
             "\" is not a whole module (cut short or damaged)"},
    };
    for (const auto& refusal : refusals) {
        const CommandRun result = run(root, refusal.plugins);
        // A signal (a bus error is 135 through the shell), an abort or the
        // dynamic linker's own exit is no exit 2, nor is a wait (124).
        EXPECT_EQ(result.status, 2) << refusal.what;
        EXPECT_EQ(result.err, "hostsim: " + refusal.line + "\n") << refusal.what;
        EXPECT_EQ(result.out, "") << refusal.what;
    }
}

// --entry and --resolution are indexes into the build's description file:
// one that the file does not hold is a bad argument, refused before the
// device is driven, and its line names the indexes the file holds.
TEST_F(HostsimCommand, RefusesAnEntryOrResolutionTheDescriptionFileDoesNotHold) {
    // The English build's description file with one resolution in its first
    // entry.
    const fs::path one_resolution = build_folder_without("one_resolution", "rstdvex10_10.DRC");
    std::string description =
        test_support::read_file((fs::path(RSTDV_PLUGIN_DIR) / "rstdvex10_10.DRC").string());
    const std::string resolutions = "resolutions = 300x300 600x600";
    description.replace(description.find(resolutions), resolutions.size(), "resolutions = 300x300");
    test_support::write_file((one_resolution / "rstdvex10_10.DRC").string(), description);
    const std::string file = " build's description file; ";
    const struct {
        std::string options;
        fs::path plugins;
        std::string line;
    } refusals[] = {
        {"--resolution 600", RSTDV_PLUGIN_DIR,
         "--resolution: no resolution 600 in entry 0 of the English" + file + "one of 0 to 1"},
        {"--entry 4 --resolution 2", RSTDV_PLUGIN_DIR,
         "--resolution: no resolution 2 in entry 4 of the English" + file + "one of 0 to 1"},
        {"--entry 5", RSTDV_PLUGIN_DIR,
         "--entry: no entry 5 in the English" + file + "one of 0 to 4"},
        {"--entry 2147483647 --resolution 0", RSTDV_PLUGIN_DIR,
         "--entry: no entry 2147483647 in the English" + file + "one of 0 to 4"},
        {"--build k --entry 9", RSTDV_PLUGIN_DIR,
         "--entry: no entry 9 in the Korean" + file + "one of 0 to 4"},
        {"--resolution 1", one_resolution,
         "--resolution: no resolution 1 in entry 0 of the English" + file + "only 0"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.options);
        const CommandRun result = run(folder_.path(), refusal.plugins.string(), refusal.options);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "hostsim: " + refusal.line + " (see hostsim --help)\n");
        EXPECT_EQ(result.out, "");
    }
}

// The host loads a module only by an absolute path; the command takes the
// folder relative to where it runs.
TEST_F(HostsimCommand, TakesAFolderRelativeToWhereItRuns) {
    const fs::path plugins(RSTDV_PLUGIN_DIR);
    const CommandRun result = run(plugins.parent_path(), plugins.filename().string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("release: device released"), std::string::npos) << result.out;
}

// The report, the command's whole output, on a full disk (/dev/full) fails
// the command with one line that says so; a refusal, which reports nothing,
// keeps its line and status.
TEST_F(HostsimCommand, AReportThatCannotBeWrittenFailsTheCommand) {
    const std::string missing = folder_.file("missing");
    const std::string err = folder_.file("err.txt");
    const std::string not_written =
        "hostsim: cannot write the report to the standard output: the disk is full\n";
    const struct {
        std::string arguments;
        int status;
        std::string line;
    } cases[] = {
        {"--plugins '" RSTDV_PLUGIN_DIR "'", 1, not_written},
        {"--help", 1, not_written},
        {"--plugins '" + missing + "'", 2,
         "hostsim: cannot read the plug-in folder \"" + missing +
             "\": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const int status = std::system(
            ("\"" HOSTSIM_COMMAND_PATH "\" " + c.arguments + " > /dev/full 2> '" + err + "'")
                .c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
        EXPECT_EQ(test_support::read_file(err), c.line);
    }
}

} // namespace
