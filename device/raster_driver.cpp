/*
 * Builds the raster device and handles its output side. The host's entry point makes the device,
 * and the constructor sets the renderer's buffer and window and registers the drawing actions.
 * set_error_handler makes the plotter output through the host's standard factory, and
 * write_job_data sends bytes through that output, latching after the first short write. The
 * destructor deletes the definition the device holds and releases the page image, the output and
 * the error handler.
 */
#include "device/raster_driver.h"

#include <memory>
#include <utility>

#include "device/raster_errors.h"
#include "platform/host/ht_plotter_class_factory.h"
#include "plotter_model/rasterpldef.h"
#include "shared/fixed_texts.h"

extern "C" HT_Plotter_Device_Data* HD_Create_Plotter_Device() {
    // The host's allocator gives null when it has no memory, so the host must check the result
    // before using the device.
    return host_new<RASTER_Driver>();
}

RASTER_Driver::RASTER_Driver() {
    // The page renders into an 8-bit buffer with square pixels, and the window is as large as a
    // 16-bit signed coordinate allows.
    m_renderer_options.set_buffer_depth(8);
    m_renderer_options.set_pixel_aspect(1.0f);
    m_renderer_options.set_window_origin(0, 0);
    m_renderer_options.set_window_size(32767, 32767);
    // Only five actions are registered below; the over-400-dpi dot and the index8, rgb32 and
    // bitonal image routines are not.
    set_standard_actions(false);
    m_actions.set<ht_action::draw_dci_dot>(this, raster_plotter_draw_dci_dot);
    m_actions.set<ht_action::draw_dci_polytriangle>(this, raster_plotter_draw_dci_polytriangle);
    m_actions.set<ht_action::draw_dc_image>(this, raster_plotter_draw_dc_image);
    m_actions.set<ht_action::draw_dci_image>(this, raster_plotter_draw_dci_image);
    m_actions.set<ht_action::clear_drawing_buffer>(this, raster_plotter_clear_drawing_buffer);
}

RASTER_Driver::~RASTER_Driver() {
    // Deleting null is harmless, so a device that never received a definition is torn down the
    // same way.
    delete std::exchange(m_plotter_definition, nullptr);
    m_raster_buffer.release_image();
    m_plotter_io.release();
    m_error_handler.release();
    // m_job_status is borrowed.
}

void RASTER_Driver::update(const HT_Int_Rectangle&) {}

void RASTER_Driver::set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) {
    // The handler is stored first because HD_Create_Plotter_IO is given m_error_handler.
    m_error_handler = std::move(error_handler);
    // The host's standard factory, not the plug-in's own.
    const std::unique_ptr<HT_Std_Plotter_Class_Factory> factory(
        host_new<HT_Std_Plotter_Class_Factory>());
    // The unique_ptr deletes the factory on every path, including both throws here.
    if (!factory) {
        throw_not_made(u"pCF");
    }
    m_plotter_io = HT_Smart_Pointer<HT_Plotter_IO>(factory->HD_Create_Plotter_IO(m_error_handler));
    if (!m_plotter_io) {
        throw_not_made(u"m_plotter_io");
    }
}

HT_Plotter_Definition* RASTER_Driver::get_plotter_definition() {
    // A new definition is made on each call with the current error handler; m_plotter_definition
    // is left as it is.
    HT_Plotter_Definition* definition = host_new<HT_RASTER_Plotter_Definition>(m_error_handler);
    if (definition == nullptr) {
        throw_missing(method_label::get_plotter_definition);
    }
    return definition;
}

int RASTER_Driver::write_job_data(const void* data, std::uint32_t length) {
    // The latch: after a short write nothing more of the page is written,
    // and the writes pass as if they succeeded (page end does not look).
    if (m_write_failed != 0) {
        return 0;
    }
    if (!m_plotter_io) {
        throw_missing(u"RASTER_Driver::write_job_data");
    }
    // A write counts only when it reports the whole length; any shorter count is handled like a
    // failure.
    if (m_plotter_io->write(data, length) == length) {
        return 0;
    }
    // The job status hears of the failure only once, since the latch returns early on later calls.
    if (m_job_status != nullptr) {
        m_job_status->op(HT_Job_Status::write_failed);
    }
    m_write_failed = 1;
    return 1;
}

int RASTER_Driver::is_job_cancelled() {
    return m_job_status != nullptr && m_job_status->op(HT_Job_Status::cancel_query) != 0 ? 1 : 0;
}

void RASTER_Driver::set_active_driver(RASTER_Driver*) {}

void RASTER_Driver::advance_request_serial() {
    // The add is done unsigned so it wraps without overflow: after 2147483647 the serial reads
    // back as -2147483648, and after -1 it reaches 0, which is skipped to 1.
    m_request_serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_request_serial) + 1u);
    if (m_request_serial == 0) {
        m_request_serial = 1;
    }
}
