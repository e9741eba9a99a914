// Page start while the n-th file write fails (the colour tables' container
// and table files), for every n until page start no longer reaches it. A
// page whose tables cannot all be written is refused with its box and
// nothing is sent for it: no failure passes as a page without one of its
// tables.
#include "tests/device/page_start_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fault_injection::Fault;
using namespace page_start_fixture;

TEST_F(PageStartTest, EveryFailedWriteRefusesThePageOrItKeepsAllItsTables) {
    DeviceRun run(page_plot(colour_rgb, 1));
    run.drive({}, hostsim::Step::configuration);
    const RasterDriverTestAccess access = run.access();
    // No page holds the folder yet.
    const int descriptors = fault_injection::open_descriptors();
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "operation " << n);
        fault_injection::fail_nth(Fault::write, n);
        start_next_page(run);
        const fault_injection::Tally tally = fault_injection::stop();
        const std::vector<platform::MessageBoxRecord> boxes = page_boxes();

        if (access.job_ok() == 1) {
            // No write of the page failed (closing a file that was only read
            // may): the page keeps every table.
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(access.page_tables().count(), 7u);
        } else {
            EXPECT_EQ(access.page_tables().count(), 0u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].text.starts_with(u"A printer driver error has occurred."));
            EXPECT_EQ(boxes[0].caption, u"Printing failed.");
            const std::vector<plotter_output::Call> calls = run.plotter_output()->calls;
            run.device()->end_picture_all();
            EXPECT_EQ(run.plotter_output()->calls, calls) << "nothing sent";
            EXPECT_TRUE(run.plotter_output()->bytes.empty());
            EXPECT_EQ(fault_injection::open_descriptors(), descriptors) << "every file closed";
        }
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(access.job_ok(), 1) << "page start without a fault accepts the page";
            break;
        }
    }
}

} // namespace
