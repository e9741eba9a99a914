// A page whose files the driver finds no descriptor for: the driver shows
// its box as ever and sends nothing, the platform notes the open it refused,
// and the line of the run that failed names the limit of open files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/ht_plotter_io.h"
#include "platform/win/message_boxes.h"
#include "platform/win/temp_path.h"
#include "tests/support/platform/child_process.h"
#include "tests/support/platform/temp_folder.h"
#include "tests/support/plotter_model/printer_driver_folder.h"
#include "tools/hostsim/descriptor_shortage_mark.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/plot_builder.h"
#include "tools/plot/plot_options.h"
#include "tools/plot/plot_setup.h"

namespace {

constexpr rlim_t page_limit = 32;

// The descriptors a page takes from the driver: every one left under the
// limit, from the page's drawing until the driver tells with its box that
// it could not open a file, so that what runs after it (a sanitizer's
// runtime among it) has descriptors again.
class TakenDescriptors {
  public:
    TakenDescriptors() {
        platform::set_message_box_observer(
            [this](const platform::MessageBoxRecord&) { give_back(); });
    }
    ~TakenDescriptors() {
        platform::set_message_box_observer(nullptr);
        give_back();
    }
    TakenDescriptors(const TakenDescriptors&) = delete;
    TakenDescriptors& operator=(const TakenDescriptors&) = delete;

    void take_all() {
        for (int taken = 0; (taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            m_taken.push_back(taken);
        }
    }

  private:
    void give_back() {
        for (const int taken : m_taken) {
            ::close(taken);
        }
        m_taken.clear();
    }

    std::vector<int> m_taken;
};

TEST(DriverDescriptorShortage, APageEndWithoutADescriptorNamesTheLimitOfOpenFiles) {
    const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, language_builds::english);
    const plotter_fixture::PrinterDriverFolder printers;
    printers.install_sample_databases();
    const test_support::TempFolder temp;
    platform::set_temp_folder(temp.path() / "user");
    const test_support::ChildEnd end = test_support::run_in_child(
        [&] {
            const rlimit limit = {page_limit, page_limit};
            if (::close_range(3, ~0u, 0) != 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return 255;
            }
            // The plot command's small page, its medium confirmed in the
            // Custom Properties dialog.
            const auto definition = plugin.make_definition();
            plot::PlotOptions options;
            options.paper = "50x50";
            plot::Paper paper;
            hostsim::PlotBuilder plot;
            std::string medium;
            std::string error;
            if (!plot::choose_paper(*definition, options, std::nullopt, paper, error) ||
                !plot::plot_configuration(*definition, options, paper, plot, error)) {
                return 251;
            }
            plot.apply_to(*definition);
            if (!plot::confirm_custom_properties(*definition, options, plot, medium, error)) {
                return 251;
            }
            // A page printed whole first, so that the sanitizer's runtime,
            // which looks at each class of object once through a pipe of
            // its own, has looked at those of a page before the driver is
            // left no descriptor.
            hostsim::HostRun(plugin.device_creator(), definition).drive({hostsim::Page{}});
            if (plotter_output::made().empty() || plotter_output::made().back()->bytes.empty() ||
                !platform::message_boxes().empty()) {
                return 250;
            }
            plotter_output::reset();
            const hostsim::DescriptorShortageMark descriptors;
            hostsim::HostRun run(plugin.device_creator(), definition);
            TakenDescriptors taken;
            hostsim::Page page;
            page.draw = [&](const HT_Action_Table&) { taken.take_all(); };
            run.drive({page});
            if (!run.plotter_output()->bytes.empty()) {
                return 254;
            }
            const auto& boxes = platform::message_boxes();
            if (boxes.empty() || boxes.back().text != u"(StreamFile)fopen() error") {
                return 253;
            }
            const std::string line = descriptors.named_in("the driver refused the page");
            return line == "the driver refused the page: the limit of open files (" +
                               std::to_string(page_limit) + ") is reached"
                       ? 0
                       : 252;
        },
        std::chrono::seconds(60));
    platform::set_temp_folder(std::nullopt);
    EXPECT_TRUE(test_support::exited_with(end, 0)) << "status " << end.status;
}

} // namespace
