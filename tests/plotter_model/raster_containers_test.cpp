/*
 * Runs the same tests on the two raster containers, capabilities and configuration, whose
 * constructors make one part after another through a class factory. Each Container lists its parts
 * in making order, with the allocated type, the detail an error carries when that allocation
 * fails, and the setter that host_faults can make throw. SetUp records the live-object count and
 * TearDown clears every fault and checks that the count returned. As a result, every test must
 * release all it made, even on failure. The tests cover a fresh object's empty parts, a failure at
 * each allocation in turn, and the trace entry a setter's exception gains.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_faults.h"
#include "plotter_model/raster_plotter_class_factory.h"
#include "plotter_model/rasterplcaps.h"
#include "plotter_model/rasterplcfg.h"

namespace {

// detail is the text an error carries when the allocation of type is refused; setter names the
// method host_faults can make throw.
struct Part {
    std::string type;
    std::u16string detail;
    std::string setter;
};

// What the capabilities and the configuration constructors share.
struct Container {
    std::string type;
    std::u16string method_label;
    std::u16string factory_location;
    std::u16string revision;
    std::vector<Part> parts;
    // Each call builds through a temporary factory, which is itself one of the allocations a test
    // can refuse.
    std::function<HT_Object*()> make;
};

const Container capabilities{
    "HT_RASTER_Plotter_Capabilities",
    u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities",
    u"HT_RASTER_Plotter_Capabilities::HT_RASTER_Plotter_Capabilities",
    u"$Workfile: rasterplcaps $ $Revision: 5 $",
    {{"HT_Media_Capabilities", u"pMediaCaps", "set_media_capabilities"},
     {"HT_Plotter_IO_Capabilities", u"pIOCaps", "set_io_capabilities"},
     {"HT_Pen_Capabilities", u"pPhysPenCaps", "set_phys_pen_capabilities"},
     {"HT_Raster_Capabilities", u"pRasterCaps", "set_raster_capabilities"},
     {"HT_Linetype_Capabilities", u"pLinetypeCaps", "set_linetype_capabilities"},
     {"HT_ResColorMem_Capabilities", u"pRCMCaps", "set_res_color_mem_capabilities"},
     {"HT_InitTerm_Capabilities", u"pInitTermCaps", "set_init_term_capabilities"},
     {"HT_Custom_Capabilities", u"pCustomCaps", "set_custom_capabilities"}},
    [] {
        return dynamic_cast<HT_Object*>(
            HT_RASTER_Plotter_Class_Factory().HD_Create_Plotter_Capabilities(u"", u"", u""));
    }};

const Container configuration{
    "HT_RASTER_Plotter_Configuration",
    u"HT_RASTER_Plotter_Configuration::HT_RASTER_Plotter_Configuration",
    u".\\rasterplcfg",
    u"$Workfile: rasterplcfg $ $Revision: 5 $",
    {{"HT_Media_Configuration", u"pMediaCfg", "set_media_configuration"},
     {"HT_Plotter_IO_Configuration", u"pIOCfg", "set_io_configuration"},
     {"HT_Pen_Configuration", u"pPhysPenCfg", "set_phys_pen_configuration"},
     {"HT_ResColorMem_Configuration", u"pRCMCfg", "set_res_color_mem_configuration"},
     {"HT_InitTerm_Configuration", u"pInitTermCfg", "set_init_term_configuration"},
     {"HT_Custom_Configurations", u"pCustomCfg", "set_custom_configuration"}},
    [] {
        return dynamic_cast<HT_Object*>(
            HT_RASTER_Plotter_Class_Factory().HD_Create_Plotter_Configuration(u"", u"", u""));
    }};

class RasterContainerTest : public testing::TestWithParam<const Container*> {
  protected:
    // Captured per test so TearDown can compare against it after faults are cleared.
    void SetUp() override { m_live_objects = host_allocator::live_objects(); }
    void TearDown() override {
        host_allocator::reset_faults();
        host_faults::reset();
        EXPECT_EQ(host_allocator::live_objects(), m_live_objects);
    }
    const Container& container() const { return *GetParam(); }

    // The exception with which making the container fails.
    std::optional<HT_Error> failure() {
        try {
            delete container().make();
        } catch (const HT_Error& error) {
            return error;
        }
        return std::nullopt;
    }

  private:
    std::size_t m_live_objects = 0;
};

TEST_P(RasterContainerTest, FreshObjectHasAnEmptyPartOfEachKind) {
    const std::unique_ptr<HT_Object> object(container().make());
    // Which container this is follows from the object's dynamic type, so the else branch must be a
    // configuration.
    if (const auto* caps = dynamic_cast<const HT_Plotter_Capabilities*>(object.get())) {
        EXPECT_TRUE(caps->get_media_capabilities()->get_media_sizes().empty());
        EXPECT_TRUE(caps->get_io_capabilities()->get_features().empty());
        EXPECT_NE(caps->get_phys_pen_capabilities(), nullptr);
        EXPECT_NE(caps->get_raster_capabilities(), nullptr);
        EXPECT_NE(caps->get_linetype_capabilities(), nullptr);
        EXPECT_TRUE(caps->get_res_color_mem_capabilities()->get_entries().empty());
        EXPECT_NE(caps->get_init_term_capabilities(), nullptr);
        EXPECT_TRUE(caps->get_custom_capabilities()->get_items().empty());
    } else {
        const auto* cfg = dynamic_cast<const HT_Plotter_Configuration*>(object.get());
        ASSERT_NE(cfg, nullptr);
        EXPECT_NE(cfg->get_media_configuration(), nullptr);
        EXPECT_NE(cfg->get_io_configuration(), nullptr);
        // A fresh configuration selects entry 0 of the resolution/colour/memory part.
        EXPECT_EQ(cfg->get_res_color_mem_configuration()->get_selected_entry(), 0);
        EXPECT_NE(cfg->get_init_term_configuration(), nullptr);
        EXPECT_NE(cfg->get_phys_pen_configuration(), nullptr);
        EXPECT_TRUE(cfg->get_custom_configuration()->get_items().empty());
    }
}

TEST_P(RasterContainerTest, FailingAtEachMakingThrowsItsDetailAndUndoesTheRest) {
    const std::vector<Part>& parts = container().parts;
    // k = 0 refuses the factory and each k from 1 to parts.size() refuses parts[k - 1];
    // capabilities thus runs 9 times and configuration 7.
    for (std::size_t k = 0; k <= parts.size(); ++k) {
        const bool factory_fails = k == 0;
        host_allocator::fail_allocations_of(factory_fails ? "HT_RASTER_Plotter_Class_Factory"
                                                          : parts[k - 1].type);
        host_allocator::start_release_log();
        const std::optional<HT_Error> error = failure();
        host_allocator::reset_faults();

        ASSERT_TRUE(error) << "failure at " << k;
        EXPECT_EQ(error->get_message_id(), 100u);
        // A refused factory reports "pCF"; otherwise the detail of the refused part.
        EXPECT_EQ(error->get_detail(), factory_fails ? u"pCF" : parts[k - 1].detail);
        EXPECT_EQ(error->get_location(),
                  factory_fails ? container().factory_location : container().method_label);
        EXPECT_EQ(error->get_revision(), container().revision);
        EXPECT_EQ(error->get_module(), nullptr) << "no resource library in the test program";

        std::vector<std::string> expected_releases;
        // Expected releases: parts made before the refused one, newest first, then the factory if
        // it was made, then the container last. For capabilities with k = 3, that is IO, Media,
        // factory, container; the refused part never appears since it was never allocated.
        for (std::size_t made = k > 0 ? k - 1 : 0; made > 0; --made) {
            expected_releases.push_back(parts[made - 1].type);
        }
        if (!factory_fails) {
            expected_releases.push_back("HT_RASTER_Plotter_Class_Factory");
        }
        expected_releases.push_back(container().type);
        EXPECT_EQ(host_allocator::take_release_log(), expected_releases) << "failure at " << k;
    }
}

// A setter that throws an exception whose trace holds the given entries.
std::vector<std::u16string> trace_after_setter_throws(const Container& container,
                                                      int entries_before) {
    // Message id 7 identifies this exception when it is caught again; the loop pre-fills its trace
    // with entries_before copies of "earlier".
    HT_Error thrown(nullptr, 7, u"host", u"setter", u"");
    for (int i = 0; i < entries_before; ++i) {
        thrown.add_trace(u"earlier");
    }
    // parts[2] is the pen part in both containers, so its setter throws once midway through
    // construction.
    host_faults::throw_once_from(container.parts[2].setter, std::make_exception_ptr(thrown));
    try {
        // Delete runs only if construction did not throw, keeping the live count right for
        // TearDown.
        delete container.make();
    } catch (const HT_Error& caught) {
        EXPECT_EQ(caught.get_message_id(), 7u) << "the same exception passes on";
        std::vector<std::u16string> trace;
        for (int i = 0; i < caught.get_trace_count(); ++i) {
            trace.push_back(caught.get_trace_entry(i));
        }
        return trace;
    }
    ADD_FAILURE() << "the setter's exception did not pass";
    return {};
}

// Five earlier entries plus the method label make six; a trace already at 32 gains nothing, so 32
// entries is where room runs out.
TEST_P(RasterContainerTest, SettersExceptionGetsTheMethodLabelWhileThereIsRoom) {
    const std::vector<std::u16string> six = trace_after_setter_throws(container(), 5);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six.back(), container().method_label);
    const std::vector<std::u16string> full = trace_after_setter_throws(container(), 32);
    ASSERT_EQ(full.size(), 32u);
    EXPECT_EQ(full.back(), u"earlier");
}

// The name generator gives each instance a readable suffix instead of a number.
INSTANTIATE_TEST_SUITE_P(Containers, RasterContainerTest,
                         testing::Values(&capabilities, &configuration), [](const auto& info) {
                             return info.param == &capabilities ? std::string("capabilities")
                                                                : std::string("configuration");
                         });

} // namespace
