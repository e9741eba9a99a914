#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/win/libraries.h"
#include "tests/support/platform/child_process.h"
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
TEST_F(LibrariesTest, ALoadWithoutAProcessForItsTrialIsRefusedAsSuch) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user can act as another user";
    }
    const test_support::ChildEnd end = test_support::run_in_child(
        [] {
            const rlimit one_process = {1, 1};
            if (!test_support::become_other_user() ||
                ::setrlimit(RLIMIT_NPROC, &one_process) != 0) {
                return 255;
            }
            platform::clear_library_events();
            if (LoadLibraryW(english_resource_library().c_str()) != nullptr) {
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

} // namespace
