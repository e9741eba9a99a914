#pragma once

// Raster devices made in the test program as a plug-in module makes them,
// driven by the host simulator on host definitions of the plot builder. The
// device's own definitions find a driver installation (English), and no
// host object may outlive a test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "device/raster_driver.h"
#include "device/raster_errors.h"
#include "platform/host/ht_plotter_io.h"
#include "shared/custom_keys.h"
#include "tests/support/plotter_model/definition_fixture.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/plot_builder.h"

// What the tests read and set of a device.
struct RasterDriverTestAccess {
    explicit RasterDriverTestAccess(HT_Plotter_Device_Data* device)
        : driver(*static_cast<RASTER_Driver*>(device)) {}

    HT_Plotter_Definition* own_definition() const { return driver.m_plotter_definition; }
    HT_Plotter_Configuration& own_configuration() const {
        return *driver.m_plotter_definition->get_plotter_configuration();
    }
    HT_Plotter_Capabilities& own_capabilities() const {
        return *driver.m_plotter_definition->get_plotter_capabilities();
    }
    const HT_Smart_Pointer<HT_Error_Handler>& error_handler() const {
        return driver.m_error_handler;
    }
    const HT_Smart_Pointer<HT_Plotter_IO>& plotter_io() const { return driver.m_plotter_io; }
    HT_Job_Status*& job_status() const { return driver.m_job_status; }

    // The field a custom setting fills.
    std::int32_t& setting(CustomKey key) const;
    std::uint32_t& back_color() const { return driver.m_back_color; }

    std::int32_t& color_system() const { return driver.m_color_system; }
    const HT_Palette& palette() const { return driver.m_palette; }
    std::int32_t& color_depth() const { return driver.m_color_depth; }
    std::int32_t& color_flag() const { return driver.m_color_flag; }
    std::int32_t& media_source() const { return driver.m_media_source; }
    const char* paper_name() const { return driver.m_paper_name; }
    std::int32_t& copy_count() const { return driver.m_copy_count; }
    std::int32_t& media_flag() const { return driver.m_media_flag; }

    // The device window and what goes with it.
    struct Window {
        std::int32_t resolution;
        std::int32_t window_width;
        std::int32_t window_height;
        std::int32_t print_width;
        std::int32_t print_height;
        float printable_x_min;
        float printable_x_max;
        float printable_y_min;
        float printable_y_max;

        friend bool operator==(const Window&, const Window&) = default;
    };
    Window window() const;

    // Every field that construction sets, as an all-in-one check.
    bool fields_as_constructed() const;

    // What page start decides and keeps for page end.
    std::int32_t& job_ok() const { return driver.m_job_ok; }
    Page_Kind page_kind() const { return driver.m_page_kind; }
    const Colour_Table_Set& page_tables() const { return driver.m_page_tables; }
    const char16_t* temp_path() const { return driver.m_temp_path; }
    const char* cip_path() const { return driver.m_cip_path; }
    std::int32_t& request_serial() const { return driver.m_request_serial; }
    std::int32_t& x_repeat() const { return driver.m_x_repeat; }
    std::int32_t& y_repeat() const { return driver.m_y_repeat; }
    std::int32_t brightness_index() const { return driver.m_brightness_index; }
    std::int32_t strength() const { return driver.m_strength; }
    std::int32_t media_code_1() const { return driver.m_media_code_1; }
    std::int32_t media_code_2() const { return driver.m_media_code_2; }
    std::uint8_t& write_failed() const { return driver.m_write_failed; }
    Raster_Buffer& page_image() const { return driver.m_raster_buffer; }

    RASTER_Driver& driver;
};

class DeviceTest : public DefinitionTest {
  protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        plotter_output::reset();
    }
    void TearDown() override {
        plotter_output::reset();
        DefinitionTest::TearDown();
    }

    // A plot of ISO_A4 whose capabilities offer one entry of each colour
    // system at 300 and 600 dpi: entry 0 the 8-bit palette, 1 32-bit RGB,
    // 2 bitonal.
    static hostsim::PlotBuilder plot() {
        return hostsim::PlotBuilder()
            .media_size(u"ISO_A4", u"ISO_A4 (210 x 297 mm)", 210, 297)
            .res_color_mem_entry(0, 256, {{300, 300}, {600, 600}})
            .res_color_mem_entry(1, 4, {{300, 300}, {600, 600}})
            .res_color_mem_entry(2, -2, {{300, 300}, {600, 600}});
    }
};

// Checks that the call throws the device's exception of this type, with the
// message id, location and detail, the English resource library and the
// device source's revision text.
template <class Exception, class Call>
void expect_device_error(Call&& call, std::uint32_t message_id, std::u16string_view location,
                         std::u16string_view detail) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.get_message_id(), message_id);
        EXPECT_EQ(error.get_location(), location);
        EXPECT_EQ(error.get_detail(), detail);
        EXPECT_EQ(error.get_revision(), kRasterRevision);
        EXPECT_EQ(error.get_module(), get_resource_module());
    }
}

// Drives the in-process device on a standard host definition of the plot.
class DeviceRun : public hostsim::HostRun {
  public:
    explicit DeviceRun(const hostsim::PlotBuilder& plot)
        : HostRun(HD_Create_Plotter_Device, plot.standard_definition()) {}

    RasterDriverTestAccess access() const { return RasterDriverTestAccess(device()); }
};
