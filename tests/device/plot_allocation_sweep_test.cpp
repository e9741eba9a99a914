// One small page plotted while the host's allocator fails its n-th
// allocation, for every n until the plot no longer reaches it: each run
// ends with a report (an exception of the host's classes or of its want of
// memory, or a box) and
// nothing sent, or with a whole job that the job inspector accepts, and no
// host object outlives its run.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "platform/host/ht_exception.h"
#include "tests/device/page_end_fixture.h"

namespace {

using namespace page_start_fixture;

TEST_F(PageEndTest, EveryFailedHostAllocationEndsInAReportOrAWholeJob) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const std::size_t live_before = host_allocator::live_objects();
        const std::size_t boxes_before = platform::message_boxes().size();
        bool reported = false;
        bool reached = false;
        std::vector<std::uint8_t> sent;
        {
            DeviceRun run(end_plot(colour_rgb, 0));
            const hostsim::Page page{{}, [&run](const HT_Action_Table&) {
                                         page_end_fixture::Drawn_Page drawn(run);
                                         drawn.rectangle(0, 2, 40, 6);
                                     }};
            host_allocator::fail_nth_allocation(n);
            try {
                run.drive({page});
            } catch (const HT_Exception&) {
                reported = true;
            } catch (const std::runtime_error&) {
                reported = true; // the host simulator's: no device was made
            } catch (const std::bad_alloc&) {
                reported = true; // the host's: no rendition to draw with
            }
            reached = !host_allocator::nth_allocation_pending();
            host_allocator::reset_faults();
            if (const plotter_output::Record* output = run.plotter_output()) {
                sent = output->bytes;
            }
        }
        EXPECT_EQ(host_allocator::live_objects(), live_before);
        reported = reported || platform::message_boxes().size() > boxes_before;
        if (reported) {
            EXPECT_TRUE(sent.empty()) << "nothing of a reported page is sent";
        } else {
            const jobcheck::DecodedJob job = jobcheck::decode_job(sent);
            EXPECT_TRUE(job.valid()) << job.violation;
        }
        plotter_output::reset();
        if (!reached || HasFailure()) {
            EXPECT_FALSE(reported) << "the plot without a fault prints";
            break;
        }
    }
}

} // namespace
