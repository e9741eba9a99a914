// Page start while the n-th file write fails (the colour tables' container
// and table files), for every n until page start no longer reaches it. A
// colour page whose tables cannot all be written is refused with its box
// and nothing is sent for it: no failure passes as a page without one of
// its tables. A 1-bit page, which carries no table in its job and converts
// no colour, is never refused for a table: at most the kind whose file
// failed is left out. The same holds of the tables' preparation while the
// n-th allocation fails, except that a colour or grey page then runs out of
// memory.
#include "tests/device/page_start_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"

#include "device/colour_table_preparation.h"
#include "media_database/media_database_open.h"
#include "tests/support/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <optional>
#include <string>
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

TEST_F(PageStartTest, NoFailedWriteRefusesA1BitPageButLeavesOutAtMostOneTable) {
    DeviceRun run(page_plot(monochrome, 1));
    run.drive({}, hostsim::Step::configuration);
    const RasterDriverTestAccess access = run.access();
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "operation " << n);
        fault_injection::fail_nth(Fault::write, n);
        start_next_page(run);
        const fault_injection::Tally tally = fault_injection::stop();

        EXPECT_EQ(access.job_ok(), 1);
        EXPECT_TRUE(page_boxes().empty());
        // Every kind but csc1, less the one whose file failed.
        EXPECT_GE(access.page_tables().count(), tally.failed ? 5u : 6u);
        EXPECT_LE(access.page_tables().count(), 6u);
        EXPECT_FALSE(access.page_tables().has(Colour_Table_Kind::csc1));
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(access.page_tables().count(), 6u) << "without a fault every table is made";
            break;
        }
    }
}

// The tables of a page of the choice in the temporary folder: the plain
// medium in print mode 2 at level 2, which has all seven kinds.
class TablePreparationTest : public PageStartTest {
  protected:
    void SetUp() override {
        PageStartTest::SetUp();
        std::filesystem::create_directories(temp_folder());
        std::filesystem::permissions(temp_folder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        folder = test_support::wide_path(temp_folder()) + u"\\";
        opening = open_media_database_at(database_path(2100).string());
        ASSERT_TRUE(opening.ok());
    }

    Colour_Table_Request request(const Colour_Table_Choice& choice) const {
        return {opening.image.get(), static_cast<std::uint16_t>(plain_medium),
                MediaModeKey{2, 2, 1}, folder, choice};
    }

    std::u16string folder;
    MediaDatabaseOpening opening;
};

// The tables of a 1-bit page made while the n-th allocation fails: never
// none (the page would be refused), but its six tables less at most the
// kind that had no memory.
TEST_F(TablePreparationTest, NoFailedAllocationRefusesTheTablesOfA1BitPage) {
    const Colour_Table_Request request = this->request({.colour = false,
                                                        .one_bit = true,
                                                        .selected_color = false,
                                                        .selected_mono = true,
                                                        .color_match_code = 2});
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        fault_injection::fail_nth(Fault::allocation, n);
        const std::optional<Colour_Table_Set> tables = prepare_colour_tables(request);
        const fault_injection::Tally tally = fault_injection::stop();
        ASSERT_TRUE(tables) << "a 1-bit page is never refused for a table";
        EXPECT_GE(tables->count(), tally.failed ? 5u : 6u);
        EXPECT_LE(tables->count(), 6u);
        EXPECT_FALSE(tables->has(Colour_Table_Kind::csc1));
        if (!tally.failed || HasFailure()) {
            EXPECT_EQ(tables->count(), 6u) << "without a fault every table is made";
            break;
        }
    }
}

// The tables of a colour and of a grey page made while the n-th allocation
// fails: all seven, or the want of memory (never a page without a table,
// nor a refusal that hides the cause).
TEST_F(TablePreparationTest, EveryFailedAllocationOfAColourOrGreyPagesTablesRunsOutOfMemory) {
    const Colour_Table_Choice choices[] = {
        {.colour = true,
         .one_bit = false,
         .selected_color = false,
         .selected_mono = false,
         .color_match_code = 1},
        {.colour = false,
         .one_bit = false,
         .selected_color = false,
         .selected_mono = true,
         .color_match_code = 0},
    };
    for (const Colour_Table_Choice& choice : choices) {
        SCOPED_TRACE(choice.colour ? "colour" : "grey");
        const Colour_Table_Request request = this->request(choice);
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "allocation " << n);
            fault_injection::fail_nth(Fault::allocation, n);
            std::optional<Colour_Table_Set> tables;
            bool out_of_memory = false;
            try {
                tables = prepare_colour_tables(request);
            } catch (const std::bad_alloc&) {
                out_of_memory = true;
            }
            const fault_injection::Tally tally = fault_injection::stop();
            if (!out_of_memory) {
                ASSERT_TRUE(tables) << "refused";
                EXPECT_EQ(tables->count(), 7u);
            }
            if (!tally.failed || HasFailure()) {
                EXPECT_FALSE(out_of_memory) << "without a fault every table is made";
                break;
            }
        }
    }
}

} // namespace
