/*
 * Implements the test access helpers that reach a RASTER_Driver's private fields. setting maps
 * custom setting keys to the integer fields they fill, window snapshots the window geometry, and
 * fields_as_constructed checks every field that construction sets. create_page_image builds the
 * page image by running the driver's own steps in order.
 */
#include "tests/device/device_fixture.h"

#include <optional>
#include <stdexcept>

// Returns a reference, so tests can both read and overwrite the field. A key with no matching
// field throws invalid_argument.
std::int32_t& RasterDriverTestAccess::setting(CustomKey key) const {
    switch (key) {
    case CustomKey::Device_ID:
        return driver.m_device_id;
    case CustomKey::ClipID:
        return driver.m_clip_id;
    case CustomKey::PaperHeadEdge:
        return driver.m_paper_head_edge;
    case CustomKey::DryScan:
        return driver.m_dry_scan;
    case CustomKey::DryPage:
        return driver.m_dry_page;
    case CustomKey::SaftyLead:
        return driver.m_safty_lead;
    case CustomKey::CutSpeed:
        return driver.m_cut_speed;
    case CustomKey::ClipOptMode:
        return driver.m_clip_opt_mode;
    case CustomKey::PrintQuality:
        return driver.m_print_quality;
    case CustomKey::ClipPrintMethod:
        return driver.m_clip_print_method;
    case CustomKey::ClipRes:
        return driver.m_clip_res;
    case CustomKey::SelectedColor:
        return driver.m_selected_color;
    case CustomKey::SelectedMono:
        return driver.m_selected_mono;
    case CustomKey::StrongColor:
        return driver.m_strong_color;
    case CustomKey::StrongCAD:
        return driver.m_strong_cad;
    case CustomKey::ColorMatch:
        return driver.m_color_match;
    case CustomKey::BrightColor:
        return driver.m_bright_color;
    case CustomKey::BrightCAD:
        return driver.m_bright_cad;
    case CustomKey::BrightMono:
        return driver.m_bright_mono;
    case CustomKey::BrightBkink:
        return driver.m_bright_bkink;
    default:
        throw std::invalid_argument("the device keeps no field for this key");
    }
}

// Copies the nine values in the order Window declares its members, because aggregate
// initialisation depends on that order.
RasterDriverTestAccess::Window RasterDriverTestAccess::window() const {
    return {driver.m_resolution,      driver.m_window_width,    driver.m_window_height,
            driver.m_print_width,     driver.m_print_height,    driver.m_printable_x_min,
            driver.m_printable_x_max, driver.m_printable_y_min, driver.m_printable_y_max};
}

bool RasterDriverTestAccess::fields_as_constructed() const {
    const RASTER_Driver& d = driver;
    // Generic, so the same check serves char and char16_t buffers. It returns true when every
    // element compares equal to zero.
    const auto all_zero = [](const auto& array) {
        for (const auto element : array) {
            if (element != 0) {
                return false;
            }
        }
        return true;
    };
    // Request serial is 1, the three image formats are 3 and both repeats are 1; every other field
    // checked must be zero or null.
    return !d.m_plotter_io && d.m_job_status == nullptr && d.m_request_serial == 1 &&
           d.m_resolution == 0 && d.m_back_color == 0 && d.m_image_pixel_format == 3 &&
           d.m_image_spare_format == 3 && d.m_image_data_type == 3 && d.m_color_system == 0 &&
           d.m_window_width == 0 && d.m_window_height == 0 && d.m_write_failed == 0 &&
           d.m_color_depth == 0 && d.m_device_id == 0 && d.m_print_quality == 0 &&
           d.m_color_match == 0 && d.m_x_repeat == 1 && d.m_y_repeat == 1 &&
           all_zero(d.m_paper_name) && all_zero(d.m_cip_path) && all_zero(d.m_temp_path) &&
           d.m_raster_buffer.m_image == nullptr && d.m_plotter_definition == nullptr;
}

// Stores the job status before either driver step runs, then sets up the palette and formats
// without an override before creating the image.
void RasterDriverTestAccess::create_page_image(HT_Job_Status* job_status) const {
    driver.m_job_status = job_status;
    driver.set_up_palette_and_formats(std::nullopt);
    driver.create_page_image();
}
