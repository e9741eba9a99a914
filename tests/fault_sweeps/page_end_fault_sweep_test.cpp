// Page end of one small page while the n-th file read or write fails (the
// database, the table files, the stream file, the job file), and while the
// n-th allocation fails, for every n until page end no longer reaches it.
// Every run ends with a whole job that the job inspector accepts, with a
// report (a box, an exception) and nothing sent or the whole job sent, or,
// when the job fails after a part of it went out, with the job status told
// that the job was not written whole; the page, its window and its files
// are released.
#include "platform/host/ht_exception.h"
#include "platform/win/window_manager.h"
#include "tests/device/page_end_fixture.h"
#include "tests/fault_sweeps/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>

namespace {

using fault_injection::Fault;
using namespace page_start_fixture;

class PageEndFaultSweep : public PageEndTest, public testing::WithParamInterface<Fault> {
  protected:
    void SetUp() override {
        PageEndTest::SetUp();
        // The sweep watches no bar: an observer's records would allocate.
        platform::set_progress_bar_observer({});
    }
};

TEST_P(PageEndFaultSweep, EveryFailureEndsInAReportOrAWholeJob) {
    // 0..2.54 x 0..1.27 mm: at 300 dpi a grey page of 30 x 15.
    DeviceRun run(end_plot(grey_rgb, 0).printable_area({0, 2.54f, 0, 1.27f}));
    run.drive({}, hostsim::Step::configuration);
    HT_Job_Status& status = *run.job_status();
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "operation " << n);
        // Before the page holds its folder: page end lets go of it as well.
        const int descriptors = fault_injection::open_descriptors();
        start_next_page(run);
        {
            page_end_fixture::Drawn_Page page(run);
            page.rectangle(2, 3, page.W, 4);
            page.rectangle(5, 9, 12, 9);
        }
        // A page end that finds no rows to read writes no stream file.
        std::filesystem::remove(temp_file("Vral", "dat"));
        const plotter_output::Record& output = *run.plotter_output();
        const std::size_t sent_before = output.bytes.size();
        const std::size_t closes_before = static_cast<std::size_t>(
            std::count(output.calls.begin(), output.calls.end(), plotter_output::Call::close));
        const std::size_t told_before = static_cast<std::size_t>(
            std::count(status.codes().begin(), status.codes().end(), HT_Job_Status::write_failed));
        const HWND active = GetActiveWindow();
        fault_injection::fail_nth(GetParam(), n);
        bool thrown = false;
        try {
            run.device()->end_picture_all();
        } catch (const HT_Exception&) {
            thrown = true;
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        const fault_injection::Tally tally = fault_injection::stop();

        EXPECT_EQ(fault_injection::open_descriptors(), descriptors)
            << "every file closed, the folder let go";
        EXPECT_EQ(GetActiveWindow(), active) << "the status window closed";
        EXPECT_EQ(run.access().page_image().m_image, nullptr);
        EXPECT_EQ(run.access().job_status(), nullptr);
        const std::vector<std::uint8_t> sent(
            output.bytes.begin() + static_cast<std::ptrdiff_t>(sent_before), output.bytes.end());
        const bool ended =
            static_cast<std::size_t>(std::count(output.calls.begin(), output.calls.end(),
                                                plotter_output::Call::close)) == closes_before + 1;
        const bool told =
            static_cast<std::size_t>(std::count(status.codes().begin(), status.codes().end(),
                                                HT_Job_Status::write_failed)) > told_before;
        if (told) {
            // A write or a read of the job failed once bytes went out: the
            // host knows that the job is not whole.
        } else if (thrown || !page_boxes().empty()) {
            // Reported before the job went out, or after it went out whole.
            EXPECT_TRUE(sent.empty() || jobcheck::decode_job(sent).valid()) << "a partial job";
        } else if (!std::filesystem::exists(temp_file("Vral", "dat"))) {
            // The page image gave no rows: the page closes with nothing sent.
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(ended);
        } else {
            const jobcheck::DecodedJob job = jobcheck::decode_job(sent);
            EXPECT_TRUE(job.valid()) << job.violation;
        }
        if (!tally.failed || HasFailure()) {
            EXPECT_FALSE(thrown) << "page end without a fault sends the page";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PageEndFaultSweep,
                         testing::Values(Fault::read_or_write, Fault::allocation),
                         [](const auto& info) {
                             return info.param == Fault::allocation ? "Allocation" : "ReadOrWrite";
                         });

} // namespace
