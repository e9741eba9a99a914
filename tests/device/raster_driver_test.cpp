/*
 * Tests the raster plotter device against a simulated host. DeviceRun drives one device through
 * the hostsim::Step stages in their fixed order, and each test stops at the stage it needs before
 * looking into the driver through the access helper. host_allocator can refuse allocations of a
 * named type and log releases by type name, so failed steps and teardown can be checked object by
 * object. A plotter output with armed faults and a scripted job status drive the write and cancel
 * paths case by case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/device/device_fixture.h"

namespace {

using hostsim::Step;

class RasterDriverTest : public DeviceTest {};

TEST_F(RasterDriverTest, ConstructionRegistersTheFiveActionsAndTheRendererOptions) {
    const HT_Smart_Pointer<HT_Plotter_Device_Data> device(HD_Create_Plotter_Device());
    ASSERT_TRUE(device);
    EXPECT_TRUE(RasterDriverTestAccess(device.get()).fields_as_constructed());

    const HT_Action_Table& actions = device->actions();
    EXPECT_EQ(actions.function<ht_action::draw_dci_dot>(), raster_plotter_draw_dci_dot);
    EXPECT_EQ(actions.function<ht_action::draw_dci_polytriangle>(),
              raster_plotter_draw_dci_polytriangle);
    EXPECT_EQ(actions.function<ht_action::draw_dc_image>(), raster_plotter_draw_dc_image);
    EXPECT_EQ(actions.function<ht_action::draw_dci_image>(), raster_plotter_draw_dci_image);
    EXPECT_EQ(actions.function<ht_action::clear_drawing_buffer>(),
              raster_plotter_clear_drawing_buffer);
    std::vector<int> registered;
    // Every slot of the table is scanned, not just the five named ones, so an extra registration
    // would show up in registered; each filled slot must belong to this device, be enabled and
    // have its reserved field at zero.
    for (int number = 0; number < HT_Action_Table::size; ++number) {
        const HT_Action_Entry& entry = actions.entry(number);
        if (entry.function != nullptr) {
            registered.push_back(number);
            EXPECT_EQ(entry.owner, device.get()) << number;
            EXPECT_EQ(entry.reserved, 0u) << number;
            EXPECT_EQ(entry.enabled, 1) << number;
        }
    }
    EXPECT_EQ(registered, (std::vector<int>{13, 87, 89, 91, 114}));

    const HT_Renderer_Options& options = device->renderer_options();
    EXPECT_EQ(options.get_buffer_depth(), 8);
    EXPECT_EQ(options.get_pixel_aspect(), 1.0f);
    EXPECT_EQ(options.get_window_origin_x(), 0);
    EXPECT_EQ(options.get_window_origin_y(), 0);
    EXPECT_EQ(options.get_window_width(), 32767);
    EXPECT_EQ(options.get_window_height(), 32767);
    EXPECT_FALSE(device->standard_actions());
}

TEST_F(RasterDriverTest, WithoutMemoryNoDeviceIsMade) {
    // Refusing the driver's own allocation makes creation return null rather than throw.
    host_allocator::fail_allocations_of("RASTER_Driver");
    EXPECT_EQ(HD_Create_Plotter_Device(), nullptr);
}

// One refused allocation at the error-handler step: the type whose allocation fails and the detail
// text expected in the thrown error.
struct ErrorHandlerFailure {
    const char* refused_type;
    const char16_t* detail;
};

class ErrorHandlerFailureTest : public DeviceTest,
                                public testing::WithParamInterface<ErrorHandlerFailure> {};

TEST_P(ErrorHandlerFailureTest, ThrowsObjectNotMadeAndLeaksNothing) {
    // The create step runs before the refusal is armed, so only the error-handler step meets it.
    DeviceRun run(plot());
    run.drive({}, Step::create);
    host_allocator::fail_allocations_of(GetParam().refused_type);
    expect_device_error<HT_Error>([&] { run.drive({}, Step::error_handler); }, 100, u".\\raster",
                                  GetParam().detail);
    // The error handler given by the host stays stored even though the step fails, while the
    // plotter output it would have made is left empty.
    EXPECT_EQ(run.access().error_handler().get(), run.error_handler().get())
        << "the handler is kept";
    EXPECT_FALSE(run.access().plotter_io());
    host_allocator::reset_faults();
}

INSTANTIATE_TEST_SUITE_P(Objects, ErrorHandlerFailureTest,
                         testing::Values(ErrorHandlerFailure{"HT_Std_Plotter_Class_Factory",
                                                             u"pCF"},
                                         ErrorHandlerFailure{"HT_Std_Plotter_IO", u"m_plotter_io"}),
                         [](const auto& info) { return std::string(info.param.refused_type); });

// Destruction at each point of the host's order: what the device owns goes
// in the order definition, plotter output, device, and nothing is left.
class DestructionTest : public DeviceTest, public testing::WithParamInterface<Step> {};

// Only the release step is logged. position gives the index of a type's first release, or the
// log's size when it was never released, so equality with the size means not released.
TEST_P(DestructionTest, ReleasesWhatTheDeviceOwnsInOrder) {
    DeviceRun run(plot());
    run.drive({}, GetParam());
    host_allocator::start_release_log();
    run.drive({}, Step::release);
    const std::vector<std::string> released = host_allocator::take_release_log();
    const auto position = [&](const char* type) {
        return std::find(released.begin(), released.end(), type) - released.begin();
    };
    const auto device = position("RASTER_Driver");
    ASSERT_LT(device, std::ssize(released));
    // Plotter output exists from the error-handler step and the definition from the definition
    // step; the >= tests rely on Step values rising in the host's order.
    if (GetParam() >= Step::error_handler) {
        EXPECT_LT(position("HT_Std_Plotter_IO"), device);
    }
    if (GetParam() >= Step::definition) {
        EXPECT_LT(position("HT_RASTER_Plotter_Definition"), position("HT_Std_Plotter_IO"));
    }
    EXPECT_EQ(position("HT_Error_Handler"), std::ssize(released)) << "the host still holds it";
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, DestructionTest,
                         testing::Values(Step::create, Step::error_handler, Step::definition,
                                         Step::configuration),
                         [](const auto& info) {
                             // Step has no printer here, so test names use its numeric value.
                             return std::to_string(static_cast<int>(info.param));
                         });

// Each call returns a new definition that the caller owns and must delete, apart from the one the
// device keeps, whose pointer stays unchanged.
TEST_F(RasterDriverTest, GetPlotterDefinitionGivesANewDefinitionEachTime) {
    DeviceRun run(plot());
    run.drive({}, Step::definition);
    HT_Plotter_Definition* own = run.access().own_definition();
    const std::unique_ptr<HT_Plotter_Definition> first(run.device()->get_plotter_definition());
    const std::unique_ptr<HT_Plotter_Definition> second(run.device()->get_plotter_definition());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), own);
    EXPECT_EQ(run.access().own_definition(), own);

    // With the definition's allocation refused the call throws; the delete only matters if a
    // definition came back.
    host_allocator::fail_allocations_of("HT_RASTER_Plotter_Definition");
    expect_device_error<HT_Error>([&] { delete run.device()->get_plotter_definition(); }, 101,
                                  u"RASTER_Driver::get_plotter_definition", u".\\raster");
}

// The writes of one page, with the plotter output misbehaving as told.
struct LatchCase {
    const char* name;
    plotter_output::Faults faults;
    bool with_job_status;
    std::vector<int> results;            // of three writes of 4 bytes
    std::vector<std::uint32_t> attempts; // the writes that reached the output
    std::size_t bytes_sent;
    std::vector<std::int32_t> codes; // told to the job status
};

void PrintTo(const LatchCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteLatchTest : public DeviceTest, public testing::WithParamInterface<LatchCase> {};

// Once a write comes up short, that write returns 1, the job status is told code 2 once, and later
// writes return 0 without reaching the output. In ShortSecond the first write sends 4 bytes, the
// second is cut to 2, making 6, and the third never arrives.
TEST_P(WriteLatchTest, AShortWriteIsToldOnceAndStopsThePage) {
    const LatchCase& c = GetParam();
    plotter_output::arm(c.faults);
    DeviceRun run(plot());
    run.drive({}, Step::configuration);
    run.access().job_status() = c.with_job_status ? run.job_status() : nullptr;
    const unsigned char data[4] = {1, 2, 3, 4};
    std::vector<int> results;
    for (int write = 0; write < 3; ++write) {
        results.push_back(run.access().driver.write_job_data(data, sizeof data));
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(run.plotter_output()->write_sizes, c.attempts);
    EXPECT_EQ(run.plotter_output()->bytes.size(), c.bytes_sent);
    EXPECT_EQ(run.job_status()->codes(), c.codes);
    run.access().job_status() = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteLatchTest,
    testing::Values(
        LatchCase{"AllWritten", {}, true, {0, 0, 0}, {4, 4, 4}, 12, {}},
        LatchCase{"ShortSecond", {.short_write_at = 2}, true, {0, 1, 0}, {4, 4}, 6, {2}},
        LatchCase{"NothingWritten", {.fail_writes = true}, true, {1, 0, 0}, {4}, 0, {2}},
        LatchCase{"NoJobStatus", {.short_write_at = 1}, false, {1, 0, 0}, {4}, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A page is a callback given the action table; it checks that this is the device's own table and
// that a dot and a buffer clear called through it succeed. Two pages run it twice.
TEST_F(RasterDriverTest, PagesDrawThroughTheDevicesOwnActions) {
    DeviceRun run(plot());
    int drawn = 0;
    const hostsim::Page page{
        {}, [&](const HT_Action_Table& actions) {
            EXPECT_EQ(&actions, &run.device()->actions());
            const HT_Smart_Pointer<HT_Rendition> rendition(host_new<HT_Rendition>());
            EXPECT_TRUE(
                actions.call<ht_action::draw_dci_dot>(rendition, HT_DCI_Point{1, 1, 0}, nullptr));
            EXPECT_TRUE(actions.call<ht_action::clear_drawing_buffer>());
            ++drawn;
        }};
    run.drive({page, page}, Step::pages);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(run.last_step(), Step::pages);
}

// Before configuration there is no job status, so the cancel query answers 0, and no plotter
// output, so a write throws; update and set_active_driver must simply return.
TEST_F(RasterDriverTest, SmallOperationsWithoutWhatTheyNeed) {
    DeviceRun run(plot());
    run.drive({}, Step::create);
    RASTER_Driver& driver = run.access().driver;
    EXPECT_EQ(driver.is_job_cancelled(), 0) << "no job status before the first page";
    const char byte = 0;
    EXPECT_THROW(driver.write_job_data(&byte, 1), HT_Error) << "no plotter output yet";
    driver.update({0, 10, 0, 10});
    driver.set_active_driver(&driver);

    run.drive({}, Step::configuration);
    run.access().job_status() = run.job_status();
    // Only the second query reports cancellation and the third answers 0 again, so the driver
    // passes each answer through rather than remembering it.
    run.job_status()->cancel_at_query(2);
    EXPECT_EQ(driver.is_job_cancelled(), 0);
    EXPECT_EQ(driver.is_job_cancelled(), 1);
    EXPECT_EQ(driver.is_job_cancelled(), 0);
    run.access().job_status() = nullptr;
}

} // namespace
