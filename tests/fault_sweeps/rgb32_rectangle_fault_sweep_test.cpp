// The 32-bit rectangle action while each allocation it makes fails in turn:
// a run either draws the whole rectangle or ends in the drawing source's
// severe error with the page left as it was, and the allocation of the
// action's own row ends in that error.
#include "device/raster_actions.h"
#include "platform/host/ht_exception.h"
#include "tests/device/drawing_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using fault_injection::Fault;

TEST_F(DrawingTest, EveryFailedAllocationOfA32BitRectangleDrawsItWholeOrIsASevereError) {
    const DrawingPage page(1);
    const std::vector<std::uint32_t> pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    const HT_DCI_Point first{2, 5, 0};
    const HT_DCI_Point second{3, 4, 0};
    bool reported = false;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        page.fill(0);
        fault_injection::fail_nth(Fault::allocation, n);
        fault_injection::Tally tally;
        bool thrown = false;
        try {
            raster_plotter_draw_rgb32_image(page.device(), page.rendition(), first, second, 8,
                                            reinterpret_cast<const std::uint8_t*>(pixels.data()));
            tally = fault_injection::stop();
        } catch (const HT_Severe_Error& error) {
            tally = fault_injection::stop();
            thrown = true;
            EXPECT_EQ(error.get_message_id(), 102u);
            EXPECT_EQ(error.get_location(), u"raster_plotter_draw_rgb32_image");
            EXPECT_EQ(error.get_detail(), resource_text(device_text::object_not_made));
            EXPECT_EQ(error.get_revision(), kRasterDrawRevision);
            EXPECT_EQ(error.get_module(), get_resource_module());
        } catch (...) {
            tally = fault_injection::stop();
            ADD_FAILURE() << "not the host's severe error";
            break;
        }
        if (thrown) {
            reported = true;
            EXPECT_TRUE(page.marked().empty());
        } else {
            EXPECT_EQ(page.marked(), pixels_of(2, 3, page.H - 5, page.H - 4));
        }
        if (!tally.failed) {
            EXPECT_FALSE(thrown) << "the action without a fault draws";
            break;
        }
    }
    EXPECT_TRUE(reported) << "no failed allocation was reported";
}

} // namespace
