#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/win/libraries.h"
#include "platform/win/module_image_check.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

using platform::LibraryEvent;

class LibrariesTest : public testing::Test {
  protected:
    void SetUp() override { platform::clear_library_events(); }
};

TEST_F(LibrariesTest, LoadsOnlyByAbsolutePath) {
    EXPECT_EQ(LoadLibraryW(u"rstdvex10_10Res.dll"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"Res.dll"), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW((english_resource_library() + u".missing").c_str()), nullptr);
    ASSERT_EQ(platform::library_events().size(), 4u);
    EXPECT_EQ(platform::library_events()[0].kind, LibraryEvent::Kind::load_refused);
}

TEST_F(LibrariesTest, CountsLoadsOfTheSameLibrary) {
    const HMODULE first = LoadLibraryW(english_resource_library().c_str());
    const HMODULE second = LoadLibraryW(english_resource_library().c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(first));
    const auto& events = platform::library_events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].references_left, 2);
    EXPECT_EQ(events[3].kind, LibraryEvent::Kind::freed);
    EXPECT_EQ(events[3].references_left, 0);
}

TEST_F(LibrariesTest, LoadStringCopiesAndCutsLikeWindows) {
    const HMODULE resources = LoadLibraryW(english_resource_library().c_str());
    ASSERT_NE(resources, nullptr);
    char16_t buffer[64];
    EXPECT_EQ(LoadStringW(resources, 2, buffer, 64), 6);
    EXPECT_EQ(std::u16string(buffer), u" by %s");
    EXPECT_EQ(LoadStringW(resources, 2, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u" by");
    EXPECT_EQ(LoadStringW(resources, 2, buffer, 1), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(LoadStringW(resources, 999, buffer, 64), 0);
    EXPECT_EQ(LoadStringW(nullptr, 2, buffer, 64), 0);
    FreeLibrary(resources);
}

TEST_F(LibrariesTest, ModuleFileNameIsCutToTheBuffer) {
    const HMODULE resources = LoadLibraryW(english_resource_library().c_str());
    ASSERT_NE(resources, nullptr);
    const auto length = static_cast<DWORD>(english_resource_library().size());
    std::u16string buffer(length + 1, u'#');
    EXPECT_EQ(GetModuleFileNameW(resources, buffer.data(), length + 1), length);
    EXPECT_EQ(buffer.c_str(), english_resource_library());
    EXPECT_EQ(GetModuleFileNameW(resources, buffer.data(), length), length);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer.c_str(), english_resource_library().substr(0, length - 1));
    EXPECT_EQ(GetModuleFileNameW(resources, buffer.data(), 0), 0u);
    FreeLibrary(resources);
    EXPECT_GT(GetModuleFileNameW(nullptr, buffer.data(), length + 1), 0u);
}

// A load whose trial finds no process left, the limit of processes reached,
// is refused as such, not as one for want of memory. The limit binds only
// another user than root: the load runs in a child that plays one, with a
// limit of one process, the child itself; its exit status is the last error.
// That user loads a copy of the English resource library in a folder it may
// enter, wherever the build tree lies.
TEST_F(LibrariesTest, ALoadWithoutAProcessForItsTrialIsRefusedAsSuch) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can act as another user";
    }
    const test_support::TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::filesystem::path copy = folder.path() / "rstdvex10_10Res.dll";
    std::filesystem::copy_file(plugin_folder() / "rstdvex10_10Res.dll", copy);
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            const rlimit one_process = {1, 1};
            if (!test_support::become_other_user() ||
                ::setrlimit(RLIMIT_NPROC, &one_process) != 0) {
                return 255;
            }
            platform::clear_library_events();
            if (LoadLibraryW(test_support::wide_path(copy).c_str()) != nullptr) {
                return 0;
            }
            const auto& events = platform::library_events();
            const bool told = events.size() == 1 && events[0].error == GetLastError() &&
                              events[0].reason == "cannot be tried in a child process: the "
                                                  "limit of processes is reached";
            return told ? static_cast<int>(GetLastError()) : 254;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end, static_cast<int>(ERROR_NO_PROC_SLOTS)))
        << "status " << end.status;
}

// A load that finds no descriptor left under the limit of open files, to
// open the module by or for the pipe of its trial in a child process, is
// refused as such, not as a module that cannot be read nor as one for want
// of memory. Each load runs in a child with the standard streams alone open
// and room for the given number of descriptors more; its exit status is the
// last error.
TEST_F(LibrariesTest, ALoadWithoutADescriptorLeftNamesTheLimitOfOpenFiles) {
    const struct {
        rlim_t free;
        const char* reason;
    } loads[] = {
        {0, "cannot be opened: the limit of open files is reached"},
        {1, "cannot be tried in a child process: the limit of open files is reached"},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.reason);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                if (!test_support::keep_standard_streams_with_room_for(load.free)) {
                    return 255;
                }
                platform::clear_library_events();
                if (LoadLibraryW(english_resource_library().c_str()) != nullptr) {
                    return 0;
                }
                const auto& events = platform::library_events();
                const bool told = events.size() == 1 && events[0].error == GetLastError() &&
                                  events[0].reason == load.reason;
                return told ? static_cast<int>(GetLastError()) : 254;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(test_support::exited_with(end, static_cast<int>(ERROR_TOO_MANY_OPEN_FILES)))
            << "status " << end.status;
    }
}

// The address space the process takes, as the system counts it against its
// limit; 0 when it cannot be read.
std::uint64_t address_space_taken() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmSize:")) {
            return std::stoull(line.substr(7)) * 1024;
        }
    }
    return 0;
}

// A module whose segments the dynamic linker cannot map where the limit of
// address space leaves no room for them (here one whose zero-filled data
// takes 16 TiB, a page more than the limit leaves) is refused for want of
// memory, not as a module the dynamic linker refuses. The load runs in a
// child under the limit; its exit status is the last error.
TEST_F(LibrariesTest, ALoadThatTheLimitOfAddressSpaceLeavesNoRoomIsRefusedForWantOfMemory) {
    std::string bytes = test_support::read_file((plugin_folder() / "rstdvex10_10Res.dll").string());
    ElfW(Ehdr) header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t last = header.e_phnum;
    std::uint64_t end = 0;
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        ElfW(Phdr) segment{};
        std::memcpy(&segment, bytes.data() + header.e_phoff + index * sizeof segment,
                    sizeof segment);
        if (segment.p_type == PT_LOAD) {
            last = index;
            end = segment.p_vaddr + segment.p_memsz;
        }
    }
    ASSERT_LT(last, header.e_phnum);
    ElfW(Phdr) segment{};
    const std::size_t at = header.e_phoff + last * sizeof segment;
    std::memcpy(&segment, bytes.data() + at, sizeof segment);
    const std::uint64_t vast = std::uint64_t{1} << 44;
    segment.p_memsz += vast;
    std::memcpy(bytes.data() + at, &segment, sizeof segment);
    const test_support::TempFolder folder;
    const std::string path = folder.file("vast.so");
    test_support::write_file(path, bytes);
    ASSERT_EQ(platform::check_module_image(path.c_str()), platform::ModuleImage::whole);
    const test_support::ChildEnd end_of_load = test_support::run_in_child(
        [&] {
            const std::uint64_t taken = address_space_taken();
            const rlimit room = {taken + end + vast - 4096, RLIM_INFINITY};
            if (taken == 0 || ::setrlimit(RLIMIT_AS, &room) != 0) {
                return 255;
            }
            platform::clear_library_events();
            if (LoadLibraryW(test_support::wide_path(path).c_str()) != nullptr) {
                return 0;
            }
            const auto& events = platform::library_events();
            const bool told =
                events.size() == 1 && events[0].error == GetLastError() && events[0].reason.empty();
            return told ? static_cast<int>(GetLastError()) : 254;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(test_support::exited_with(end_of_load, static_cast<int>(ERROR_NOT_ENOUGH_MEMORY)))
        << "status " << end_of_load.status;
}

} // namespace
