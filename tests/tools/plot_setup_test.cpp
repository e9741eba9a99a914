// The plot command's choice of the resolution-colour-memory entry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/hostsim/plot_builder.h"
#include "tools/plot/plot_setup.h"

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// The resolution asked for is the x resolution as a whole number; one that
// has none (not a number, infinite, beyond 32 bits) is passed over.
TEST(PlotSetupTest, ResolutionsWithoutAWholeValueArePassedOver) {
    std::vector<HT_Resolution> resolutions = {{std::nanf(""), 300},
                                              {infinity, 300},
                                              {-infinity, 300},
                                              {std::numeric_limits<float>::max(), 300},
                                              {std::numeric_limits<float>::lowest(), 300}};
    const plot::Paper paper{u"ISO_A3", u"ISO A3", 297, 420, false};
    const plot::PlotOptions options;
    std::string error;
    {
        hostsim::PlotBuilder plot;
        EXPECT_FALSE(plot::plot_configuration(
            *hostsim::PlotBuilder().res_color_mem_entry(1, 4, resolutions).standard_definition(),
            options, paper, plot, error));
        EXPECT_EQ(error, "the driver offers no colour printing at 300 dpi");
    }
    resolutions.push_back({300.9f, 300});
    const auto definition =
        hostsim::PlotBuilder().res_color_mem_entry(1, 4, resolutions).standard_definition();
    hostsim::PlotBuilder plot;
    ASSERT_TRUE(plot::plot_configuration(*definition, options, paper, plot, error));
    plot.apply_to(*definition);
    const HT_ResColorMem_Configuration* chosen =
        definition->get_plotter_configuration()->get_res_color_mem_configuration();
    EXPECT_EQ(chosen->get_selected_entry(), 0);
    EXPECT_EQ(chosen->get_selected_resolution(), 5);
}

} // namespace
