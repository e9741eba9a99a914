// Text converted between code pages while memory runs out, the set-up of
// the converters among the allocations: memory that runs out is told as
// such, never as a code page without a converter or as text converted to
// nothing.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/code_page.h"
#include "tests/fault_sweeps/fault_injection.h"
#include "tools/sample_data/sample_databases.h"

namespace {

using fault_injection::Fault;

TEST(CodePageFaultSweep, EveryFailedAllocationOfWideningGivesTheTextOrRunsOutOfMemory) {
    const std::string bytes = "Papier \xE9pais \x80";
    const std::u16string text = u"Papier \u00E9pais \u20AC";
    bool ran_out = false;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        fault_injection::fail_nth(Fault::allocation, n);
        try {
            EXPECT_EQ(platform::widened(1252, bytes), text);
        } catch (const std::bad_alloc&) {
            ran_out = true;
        }
        if (!fault_injection::stop().failed) {
            break;
        }
    }
    EXPECT_TRUE(ran_out);
}

// The plot builds its sample databases with their media names in the code
// page of each build.
TEST(CodePageFaultSweep, ASampleDatabaseWhoseConverterCannotBeSetUpRunsOutOfMemory) {
    fault_injection::fail_nth(Fault::converter_set_up, 1);
    EXPECT_THROW(sample_data::sample_database(2100), std::bad_alloc);
    EXPECT_TRUE(fault_injection::stop().failed);
}

} // namespace
