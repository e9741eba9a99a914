// The version resources of files while each allocation of a process's first
// queries fails in turn, in a child process: the queries are noexcept, so
// one that ran out of memory would end the process; they answer instead.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/text/utf.h"
#include "platform/win/version_info.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tests/support/platform/child_process.h"

namespace {

TEST(VersionInfoFaultSweep, TheFirstQueriesOfAProcessNeverEndItWhenMemoryRunsOut) {
    const std::u16string module = platform::from_utf8(RSTDV_PLUGIN_DIR "/rstdvex10_10.hdi");
    constexpr int no_such_allocation = 2;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const test_support::ChildEnd end = test_support::run_in_child(
            [&] {
                fault_injection::fail_nth(fault_injection::Fault::allocation, n);
                DWORD handle = 0;
                const DWORD size = GetFileVersionInfoSizeW(module.c_str(), &handle);
                char block[256] = {};
                void* translations = nullptr;
                UINT length = 0;
                const bool read =
                    size != 0 && size <= sizeof block &&
                    GetFileVersionInfoW(module.c_str(), handle, size, block) != FALSE &&
                    VerQueryValueW(block, u"\\VarFileInfo\\Translation", &translations, &length) !=
                        FALSE;
                return fault_injection::stop().failed ? 0 : read ? 1 : no_such_allocation;
            },
            std::chrono::seconds(30));
        ASSERT_FALSE(end.timed_out);
        ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status);
        if (WEXITSTATUS(end.status) != 0) {
            EXPECT_EQ(WEXITSTATUS(end.status), 1) << "the queries read without a fault";
            break;
        }
    }
}

} // namespace
