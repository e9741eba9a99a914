// The trial load that LoadLibraryW makes in a child process before it loads a
// module: a module whose load ends the process that loads it (a segmentation
// fault, the dynamic linker's own exit) or never ends is refused as damaged,
// and this process goes on without a word of the child's on its error
// stream. A module the dynamic linker refuses is named as damaged when the
// fault is the module's own, and as not found when a library it needs is
// missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <elf.h>
#include <functional>
#include <link.h>
#include <string>
#include <unistd.h>
#include <utility>

#include "platform/win/libraries.h"
#include "platform/win/module_image_check.h"
#include "platform/win/module_load_trial.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

using platform::LoadTrial;

class ModuleLoadTrialTest : public testing::Test {
  protected:
    void SetUp() override { platform::clear_library_events(); }
    void TearDown() override { platform::set_load_trial_limit(platform::load_trial_limit); }

    // A copy of the English resource library by the name with the change
    // made to its bytes.
    std::string changed_copy(const char* name,
                             const std::function<void(std::string&)>& change) const {
        std::string bytes =
            test_support::read_file((plugin_folder() / "rstdvex10_10Res.dll").string());
        change(bytes);
        const std::string path = folder_.file(name);
        test_support::write_file(path, bytes);
        return path;
    }

    // The error of a load of the file through LoadLibraryW, which must be
    // refused, and what this process's error stream got meanwhile.
    static DWORD refusal_of(const std::string& path, std::string& said) {
        testing::internal::CaptureStderr();
        const HMODULE module = LoadLibraryW(test_support::wide_path(path).c_str());
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(module, nullptr);
        if (module != nullptr) {
            FreeLibrary(module);
        }
        return GetLastError();
    }

    const test_support::TempFolder folder_;
};

// The value of the dynamic entry with the tag in the bytes of a module.
ElfW(Dyn) * dynamic_entry(std::string& bytes, ElfW(Sxword) tag) {
    ElfW(Ehdr) header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int index = 0; index < header.e_phnum; ++index) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, bytes.data() + header.e_phoff + index * sizeof segment,
                    sizeof segment);
        if (segment.p_type != PT_DYNAMIC) {
            continue;
        }
        auto* entries = reinterpret_cast<ElfW(Dyn)*>(bytes.data() + segment.p_offset);
        for (ElfW(Dyn)* entry = entries; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == tag) {
                return entry;
            }
        }
    }
    return nullptr;
}

TEST_F(ModuleLoadTrialTest, AWholeModuleIsLoadedInTheChildAndThenHere) {
    const std::string path = (plugin_folder() / "rstdvex10_10Res.dll").string();
    EXPECT_EQ(platform::try_load_in_child(path.c_str()), LoadTrial::loaded);
    const HMODULE module = LoadLibraryW(test_support::wide_path(path).c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModuleLoadTrialTest, AModuleWhoseLoadEndsTheProcessIsRefusedAsDamaged) {
    // The dynamic linker's own check that the relocations of the procedure
    // linkage table are of this machine's kind ends the process with
    // "Inconsistency detected by ld.so" and exit status 127.
    const std::string wrong_kind = changed_copy("relocation_kind.so", [](std::string& bytes) {
        ElfW(Dyn)* entry = dynamic_entry(bytes, DT_PLTREL);
        ASSERT_NE(entry, nullptr);
        entry->d_un.d_val = entry->d_un.d_val == DT_RELA ? DT_REL : DT_RELA;
    });
    ASSERT_EQ(platform::check_module_image(wrong_kind.c_str()), platform::ModuleImage::whole)
        << "the headers and the symbol tables are whole";
    for (const std::string& path : {std::string(RSTDV_CRASHING_CONSTRUCTOR), wrong_kind}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::try_load_in_child(path.c_str()), LoadTrial::broken);
        std::string said;
        EXPECT_EQ(refusal_of(path, said), ERROR_BAD_EXE_FORMAT);
        EXPECT_EQ(said, "");
    }
}

// The load is tried in a child process of the test's own, so that a load
// that waits for ever fails the test instead of holding it up.
TEST_F(ModuleLoadTrialTest, AModuleWhoseLoadDoesNotEndIsRefusedAtTheTimeLimit) {
    platform::set_load_trial_limit(std::chrono::milliseconds(300));
    const test_support::ChildEnd end = test_support::run_in_child(
        [] {
            const HMODULE module =
                LoadLibraryW(test_support::wide_path(RSTDV_WAITING_CONSTRUCTOR).c_str());
            return module == nullptr && GetLastError() == ERROR_BAD_EXE_FORMAT ? 0 : 1;
        },
        std::chrono::seconds(20));
    EXPECT_FALSE(end.timed_out);
    EXPECT_TRUE(test_support::exited_with(end, 0));
}

// The trial holds no descriptor more than the load here does: a module whose
// constructor dies when it cannot open three descriptors loads under a
// limit of open files that leaves three free beside the standard streams,
// as the load here leaves them, instead of being refused as damaged for
// what the trial took. The load runs in a child; its exit status is 0 or
// the last error.
TEST_F(ModuleLoadTrialTest, TheTrialLeavesTheModuleTheDescriptorsTheLoadHereLeavesIt) {
    const test_support::ChildEnd end = test_support::run_in_child(
        [] {
            if (!test_support::keep_standard_streams_with_room_for(3)) {
                return 255;
            }
            const HMODULE module =
                LoadLibraryW(test_support::wide_path(RSTDV_OPENING_CONSTRUCTOR).c_str());
            if (module == nullptr) {
                return static_cast<int>(GetLastError());
            }
            FreeLibrary(module);
            return 0;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

TEST_F(ModuleLoadTrialTest, ARefusalOfTheDynamicLinkerNamesTheModuleOrTheLibraryItNeeds) {
    const std::string other_system =
        changed_copy("other_system.so", [](std::string& bytes) { bytes[EI_OSABI] = 0x42; });
    const std::string missing_library = changed_copy("needs_missing.so", [](std::string& bytes) {
        const std::string needed = std::string("libplatform.so") + '\0';
        const std::size_t name = bytes.find(needed);
        ASSERT_NE(name, std::string::npos);
        bytes[name + needed.size() - 5] = 'X';
    });
    for (const auto& [path, error] : {std::pair(other_system, ERROR_BAD_EXE_FORMAT),
                                      std::pair(missing_library, ERROR_MOD_NOT_FOUND)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::try_load_in_child(path.c_str()), LoadTrial::refused);
        std::string said;
        EXPECT_EQ(refusal_of(path, said), error);
        EXPECT_EQ(said, "");
    }
}

} // namespace
