// The load of a language build's module while the n-th allocation fails,
// for every n until the load no longer reaches it: the module loads, or its
// load is refused for want of memory; never a refusal that names another
// cause, and never the end of the process.
#include "tests/fault_sweeps/fault_injection.h"

#include <gtest/gtest.h>

#include "platform/plugin_loader.h"
#include "platform/win/message_boxes.h"
#include "resources/builds/language_build.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/plugin_files.h"

namespace {

using fault_injection::Fault;

TEST(BuildLoadFaultSweep, EveryFailedAllocationLoadsTheModuleOrRunsOutOfMemory) {
    const std::u16string module =
        test_support::wide_path(plugin_folder() / (plugin_stem(language_builds::english) + ".hdi"));
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        fault_injection::fail_nth(Fault::allocation, n);
        DWORD error = ERROR_SUCCESS;
        {
            const platform::LoadedPlugin plugin(module);
            error = plugin.load_error();
        }
        const fault_injection::Tally tally = fault_injection::stop();
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
        }
        platform::clear_message_boxes();
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(error, ERROR_SUCCESS) << "the module loads without a fault";
            break;
        }
    }
}

} // namespace
