// A language build the host cannot use, refused alike by hostsim and by the
// plot: one line that names the file and the cause, no signal, and nothing
// written in the plot's output folder. hostsim runs as its own process; the
// plot runs in a child process, so that a signal or a wait fails the test
// instead of ending or holding it up. Where only another user than root
// meets the cause (a file root may read all the same, the limit of
// processes), the child plays another user, on copies of the build's files
// in the test's own folder, which that user may enter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <link.h>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/dynamic_symbols.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"
#include "tools/command_line/command_line.h"
#include "tools/hostsim/hostsim_command.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/plot/plot_run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* module_name = "rstdvex10_10.hdi";
constexpr const char* resources_name = "rstdvex10_10Res.dll";
constexpr const char* description_name = "rstdvex10_10.DRC";
constexpr std::chrono::seconds limit(60);

// Who runs a command: the test's user, or another one, with no more than the
// one process it runs in.
enum class User { same, other, other_with_one_process };

struct CommandEnd {
    bool exited = false;
    int status = -1;
    std::string err;
};

using Change = std::function<void(std::string&)>;

class UnusableBuild : public testing::Test {
  protected:
    // Another user may enter the test's folder and read the builds in it.
    void SetUp() override { fs::permissions(folder_.path(), fs::perms(0755)); }

    // A plug-in folder of the name with copies of the English build's files,
    // the bytes of the named one changed by the change.
    fs::path plugins(
        const std::string& name, const char* changed_file = module_name,
        const Change& change = [](std::string&) {}) const {
        return english_build_copy(folder_.path() / name, changed_file, change);
    }
    fs::path output() const { return folder_.path() / "out"; }

    // hostsim on the plug-in folder, its error stream kept. Another user may
    // not reach the build tree's hostsim (a checkout in a folder others
    // cannot enter): for that user, hostsim's run is made in the child itself.
    CommandEnd hostsim(const fs::path& plugins, User user = User::same) const {
        return in_child(user, [&] {
            if (user != User::same) {
                std::string program = "hostsim";
                std::string option = "--plugins";
                std::string folder = plugins.string();
                char* arguments[] = {program.data(), option.data(), folder.data(), nullptr};
                const int status = hostsim::run_hostsim_command(3, arguments, RSTDV_PLUGIN_DIR);
                return std::fflush(stdout) == 0 ? status : 125;
            }
            ::execl(HOSTSIM_COMMAND_PATH, "hostsim", "--plugins", plugins.c_str(), nullptr);
            return 126;
        });
    }
    // The plot with the plug-in folder, in-process in the child.
    CommandEnd plot(const fs::path& plugins, User user = User::same) const {
        return in_child(user, [&] {
            std::ostringstream out;
            std::ostringstream err;
            const int status =
                plot::run_plot_command({"--output", output().string()}, plugins, out, err);
            const std::string said = err.str();
            return ::write(STDERR_FILENO, said.data(), said.size()) ==
                           static_cast<ssize_t>(said.size())
                       ? status
                       : 125;
        });
    }

    // Both commands refuse the build of the plug-in folder, run as the user,
    // as a bad argument with their lines, and nothing is written.
    void expect_both_refuse(const fs::path& plugins, const std::string& hostsim_line,
                            const std::string& plot_line, User user = User::same) const {
        const CommandEnd hostsim_end = hostsim(plugins, user);
        EXPECT_TRUE(hostsim_end.exited) << "no signal, no wait";
        EXPECT_EQ(hostsim_end.status, command_line::exit_usage);
        EXPECT_EQ(hostsim_end.err, "hostsim: " + hostsim_line);
        const CommandEnd plot_end = plot(plugins, user);
        EXPECT_TRUE(plot_end.exited) << "no signal, no wait";
        EXPECT_EQ(plot_end.status, command_line::exit_usage);
        EXPECT_EQ(plot_end.err, "plot: " + plot_line);
        EXPECT_FALSE(fs::exists(output())) << "nothing written";
    }

    test_support::TempFolder folder_;

  private:
    // Runs the body in a child of the user whose error stream goes to a file.
    CommandEnd in_child(User user, const std::function<int()>& body) const {
        const std::string err = folder_.file("err.txt");
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                const int file =
                    ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                    return 124;
                }
                const rlimit one_process = {1, 1};
                if (user != User::same && !test_support::become_other_user()) {
                    return 123;
                }
                if (user == User::other_with_one_process &&
                    ::setrlimit(RLIMIT_NPROC, &one_process) != 0) {
                    return 122;
                }
                return body();
            },
            limit);
        CommandEnd ended;
        ended.exited = !end.timed_out && WIFEXITED(end.status);
        ended.status = ended.exited ? WEXITSTATUS(end.status) : -1;
        ended.err = fs::exists(err) ? test_support::read_file(err) : "";
        return ended;
    }
};

// Changes the byte at the offset by the flip.
Change flipped(const std::function<std::size_t(const std::string&)>& at, unsigned char flip) {
    return [=](std::string& bytes) {
        const std::size_t offset = at(bytes);
        bytes.at(offset) = static_cast<char>(static_cast<unsigned char>(bytes[offset]) ^ flip);
    };
}

// The offset of the name's character at the index in the dynamic string
// table.
std::function<std::size_t(const std::string&)> name_at(const char* name, std::size_t index = 0) {
    return [=](const std::string& module) {
        return test_support::dynamic_name_offset(module, name) + index;
    };
}

// The line of a build that the host refuses to load.
std::string refused(const fs::path& plugins, const std::string& reason) {
    return "cannot load the build " + command_line::quoted(plugins / module_name) + ": " + reason +
           "\n";
}

// A build that lacks an export the host or its load calls is refused when
// it is loaded, naming the export, instead of being called through a null
// pointer or failing in its driver, which never started, with an error that
// reads as memory running out: here a module whose entry point, factory
// constructor or destructor, or device creator has another name, two of its
// letters changed by +1 and -33 so that the name's hash (h * 33 + c) stays,
// and with it a whole hash table. A byte changed in the name alone, or in its hash in
// the hash table's chain (on a little-endian machine the entry's last byte),
// leaves a hash table that no longer finds the symbol: the module is refused
// as not whole, naming the symbol the table lost, shown so that it cannot
// steer the terminal, and, where its symbol table no longer holds the
// export's name, the export it lacks.
TEST_F(UnusableBuild, ABuildWithoutAnExportTheHostCallsIsNamedWithTheExport) {
    const auto hash_of = [](const char* name) {
        return [=](const std::string& module) {
            return test_support::hash_chain_entry_offset(module, name) +
                   (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 : 0);
        };
    };
    const char* creator = "HD_Create_Plotter_Device";
    const char* constructor = "_ZN31HT_RASTER_Plotter_Class_FactoryC1Ev";
    const char* destructor = "_ZN31HT_RASTER_Plotter_Class_FactoryD1Ev";
    // The name with its letters at the index and the next changed so that its
    // hash stays.
    const auto renamed = [](const char* name, std::size_t index) {
        return [=](std::string& module) {
            const std::size_t at = test_support::dynamic_name_offset(module, name) + index;
            module.at(at) = static_cast<char>(module[at] + 1);
            module.at(at + 1) = static_cast<char>(module[at + 1] - 33);
        };
    };
    const std::size_t plotter = std::string_view(constructor).find("Plotter");
    const std::string lost = "it is not a whole module (its symbol hash table does not find ";
    const std::string lacks = "it lacks the export HD_Create_Plotter_Device and is not a whole "
                              "module (its symbol hash table does not find ";
    const struct {
        const char* what;
        fs::path plugins;
        std::string reason;
    } refusals[] = {
        {"the entry point renamed, its hash kept",
         plugins("entry_renamed", module_name, renamed("DllMain", 1)),
         "it lacks the export DllMain"},
        {"the factory's constructor renamed, its hash kept",
         plugins("constructor_renamed", module_name, renamed(constructor, plotter)),
         std::string("it lacks the export ") + constructor},
        {"the factory's destructor renamed, its hash kept",
         plugins("destructor_renamed", module_name, renamed(destructor, plotter)),
         std::string("it lacks the export ") + destructor},
        {"the device creator renamed, its hash kept",
         plugins("renamed", module_name, renamed(creator, 10)),
         "it lacks the export HD_Create_Plotter_Device"},
        {"a letter of its name changed",
         plugins("creator_name", module_name, flipped(name_at(creator), 0x10)),
         lacks + "XD_Create_Plotter_Device)"},
        {"a letter of its name changed to an escape",
         plugins("creator_escape", module_name, flipped(name_at(creator), 'H' ^ 0x1b)),
         lacks + "\\x1bD_Create_Plotter_Device)"},
        {"its hash changed in the chain",
         plugins("creator_hash", module_name, flipped(hash_of(creator), 0x80)),
         lost + "HD_Create_Plotter_Device)"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const std::string line = refused(refusal.plugins, refusal.reason);
        expect_both_refuse(refusal.plugins, line, line);
    }
}

// A symbol hash table that only the dynamic section leads to, in a module
// without section headers, and a SysV one, of a module linked with that
// table alone, is judged all the same: a damaged one refuses the build with a
// line, where the build had loaded without its device creator, or with a
// chain that leads back into itself, round which a lookup goes for ever.
TEST_F(UnusableBuild, ADamagedHashTableRefusesTheBuildWithoutSectionHeadersOrAsSysv) {
    const char* creator = "HD_Create_Plotter_Device";
    const std::string sysv_module =
        test_support::read_file((fs::path(RSTDV_MODULE_VARIANTS_DIR) / "bfd_sysv.hdi").string());
    // The module of a SysV hash table whose chain leads from the device
    // creator back to itself.
    const auto looped = [&](std::string& module) {
        module = sysv_module;
        const test_support::Place table = test_support::sysv_hash_table_place(module);
        std::uint32_t buckets = 0;
        std::memcpy(&buckets, module.data() + table.offset, sizeof buckets);
        const auto index =
            static_cast<std::uint32_t>(test_support::dynamic_symbol_index(module, creator));
        std::memcpy(module.data() + table.offset + 8 + (std::size_t{buckets} + index) * 4, &index,
                    sizeof index);
    };
    const auto unsectioned = [](const Change& change) {
        return [=](std::string& module) {
            change(module);
            module = test_support::without_section_headers(module);
        };
    };
    const auto creator_hash = [=](std::string& module) {
        flipped(
            [=](const std::string& bytes) {
                return test_support::hash_chain_entry_offset(bytes, creator) +
                       (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 : 0);
            },
            0x80)(module);
    };
    const std::string damaged = "it is not a whole module (its symbol hash table is damaged)";
    const struct {
        const char* what;
        fs::path plugins;
        std::string reason;
    } refusals[] = {
        {"the creator's hash changed, without section headers",
         plugins("unsectioned_hash", module_name, unsectioned(creator_hash)),
         "it is not a whole module (its symbol hash table does not find "
         "HD_Create_Plotter_Device)"},
        {"a SysV chain that leads back to itself", plugins("sysv_loop", module_name, looped),
         damaged},
        {"a SysV chain that leads back to itself, without section headers",
         plugins("unsectioned_sysv_loop", module_name, unsectioned(looped)), damaged},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const std::string line = refused(refusal.plugins, refusal.reason);
        expect_both_refuse(refusal.plugins, line, line);
    }
}

// A build the host cannot load for a cause the system gives is refused
// with that cause: the dynamic linker's message, the reason a file cannot
// be read, what a file is that is no module of this machine, or that its
// description file, cut short before its media sizes or empty, has no
// paper at all (the plot used to blame its --paper, which it was not given).
// hostsim reads the module itself before the host loads it, and names one it
// cannot read in a line of its own.
TEST_F(UnusableBuild, ABuildIsRefusedWithTheCauseTheSystemGives) {
    const bool root = ::geteuid() == 0;
    const fs::path undefined_symbol =
        plugins("undefined_symbol", module_name, flipped(name_at("_Z11DeleteFileWPKDs", 4), 0x1c));
    const fs::path needed_library =
        plugins("needed_library", module_name, flipped(name_at("libplatform.so", 10), 0x03));
    // The header of the built module names this machine.
    ElfW(Ehdr) header{};
    std::memcpy(&header,
                test_support::read_file((fs::path(RSTDV_PLUGIN_DIR) / module_name).string()).data(),
                sizeof header);
    const ElfW(Half) other = header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    const fs::path other_machine = plugins("other_machine", module_name, [=](std::string& module) {
        std::memcpy(module.data() + offsetof(ElfW(Ehdr), e_machine), &other, sizeof other);
    });
    const fs::path script =
        plugins("script", module_name, [](std::string& module) { module = "#!/bin/sh\nexit 0\n"; });
    const fs::path dangling = plugins("dangling");
    fs::remove(dangling / module_name);
    fs::create_symlink(folder_.path() / "gone" / module_name, dangling / module_name);
    const fs::path closed_module = plugins("closed_module");
    fs::permissions(closed_module / module_name, fs::perms::none);
    const fs::path closed_resources = plugins("closed_resources");
    fs::permissions(closed_resources / resources_name, fs::perms::none);
    const fs::path no_paper = plugins("no_paper", description_name, [](std::string& description) {
        description.erase(description.find("\n[\\Media_Sizes\\") + 1);
    });
    const fs::path empty_description =
        plugins("empty_description", description_name,
                [](std::string& description) { description.clear(); });
    const auto module = [](const fs::path& folder) {
        return command_line::quoted(folder / module_name);
    };
    const struct {
        const char* what;
        fs::path plugins;
        User user;
        std::string line;
        std::string hostsim_line = {}; // when it is not the line
    } refusals[] = {
        {"a symbol that nothing gives", undefined_symbol, User::same,
         refused(undefined_symbol,
                 "it is refused by the dynamic linker: undefined symbol: _Z11XeleteFileWPKDs")},
        {"a needed library that is not there", needed_library, User::same,
         refused(needed_library, "it is refused by the dynamic linker: libplatforn.so: cannot "
                                 "open shared object file: No such file or directory")},
        {"a module of another machine", other_machine, User::same,
         refused(other_machine, std::string("it is a module for another machine (") +
                                    (other == EM_AARCH64 ? "AArch64" : "x86-64") + ")")},
        {"a script", script, User::same, refused(script, "it is a script, not a module")},
        {"a link to nothing", dangling, User::same,
         refused(dangling, "it cannot be read: No such file or directory"),
         "cannot read the build " + module(dangling) + ": No such file or directory\n"},
        {"a module no one may read", closed_module, User::other,
         refused(closed_module, "it cannot be read: Permission denied"),
         "cannot read the build " + module(closed_module) + ": Permission denied\n"},
        {"a resource library no one may read", closed_resources, User::other,
         refused(closed_resources, "DLL not found: rstdvex10Res.dll; " +
                                       command_line::quoted(closed_resources / resources_name) +
                                       " cannot be read: Permission denied")},
        {"a description file cut before its media sizes", no_paper, User::same,
         "cannot load the build's description file " +
             command_line::quoted(no_paper / description_name) +
             ": it lists no media sizes (cut short or damaged)\n"},
        {"an empty description file", empty_description, User::same,
         "cannot load the build's description file " +
             command_line::quoted(empty_description / description_name) +
             ": it lists no media sizes (cut short or damaged)\n"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        if (refusal.user != User::same && !root) {
            continue;
        }
        expect_both_refuse(refusal.plugins,
                           refusal.hostsim_line.empty() ? refusal.line : refusal.hostsim_line,
                           refusal.line, refusal.user);
    }
}

// A description file cut short inside its media sizes, before the paper a
// plot without --paper is on, leaves a build whose papers the plot names,
// without blaming an option it was not given.
TEST_F(UnusableBuild, ABuildWithoutTheDefaultPaperIsNamedNotTheOption) {
    const fs::path cut = plugins("cut", description_name, [](std::string& description) {
        description.erase(description.find("\n[\\Media_Sizes\\ISO_A3]") + 1);
    });
    const CommandEnd end = plot(cut);
    EXPECT_TRUE(end.exited) << "no signal, no wait";
    EXPECT_EQ(end.status, command_line::exit_usage);
    EXPECT_EQ(end.err, "plot: the English build lists no paper \"ISO_A3\", the paper of a plot "
                       "without --paper; give --paper WIDTHxHEIGHT in millimetres or one of "
                       "ISO_A0, ISO_A1, INCH_17X24, ISO_A2, ISO_A3_PLUS\n");
    EXPECT_FALSE(fs::exists(output())) << "nothing written";
}

// A whole build whose trial load finds no process left, the limit of
// processes reached, is not refused as the build's fault nor as memory
// running out: the plot fails (exit status 1) and names the limit.
TEST_F(UnusableBuild, TheLimitOfProcessesIsNamedAsTheCause) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can act as another user";
    }
    const fs::path whole = plugins("whole");
    const CommandEnd end = plot(whole, User::other_with_one_process);
    EXPECT_TRUE(end.exited) << "no signal, no wait";
    EXPECT_EQ(end.status, plot::exit_plot_failed);
    EXPECT_EQ(end.err,
              "plot: " + refused(whole, "it cannot be tried in a child process: the limit of "
                                        "processes is reached"));
    EXPECT_FALSE(fs::exists(output())) << "nothing written";
}

// A whole build whose load finds no descriptor for the pipe of its trial
// load, under a limit of open files that leaves one, is not refused as the
// build's fault nor as memory running out: its load fails with the line that
// names the limit, which the commands end with exit status 1.
TEST_F(UnusableBuild, TheLimitOfOpenFilesIsNamedAsTheCause) {
    const fs::path whole = plugins("whole");
    const std::string line =
        refused(whole, "it cannot be tried in a child process: the limit of open files is reached");
    // The limit is raised again before the line is read: a sanitizer's
    // runtime checks the call through a pipe of its own.
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            const rlimit one_free = {4, 64};
            const rlimit room = {64, 64};
            if (::close_range(3, ~0u, 0) != 0 || ::setrlimit(RLIMIT_NOFILE, &one_free) != 0) {
                return 126;
            }
            try {
                const hostsim::LanguageBuildPlugin plugin(whole, language_builds::english);
            } catch (const hostsim::BuildLoadRefused&) {
                return 2;
            } catch (const std::bad_alloc&) {
                return 3;
            } catch (const std::runtime_error& error) {
                return ::setrlimit(RLIMIT_NOFILE, &room) == 0 &&
                               error.what() + std::string("\n") == line
                           ? 0
                           : 4;
            }
            return 5;
        },
        limit);
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

} // namespace
