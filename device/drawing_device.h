#pragma once

// What a drawing action reads of the raster device it draws for, and the
// page image it draws into. Every drawing action is registered with the
// device as its owner, so the device it gets is a RASTER_Driver.
#include <cstdint>

#include "device/raster_driver.h"
#include "platform/imaging/image.h"
#include "platform/imaging/image_context.h"

class DrawingDevice {
  public:
    explicit DrawingDevice(HT_Plotter_Device_Data* device)
        : m_driver(*static_cast<RASTER_Driver*>(device)) {}

    // The first step of every action: tells the device that it draws.
    void activate() { m_driver.set_active_driver(&m_driver); }

    // The start of an action that polls for a cancel: activates the device
    // and polls; a cancel releases the page image for the rest of the page.
    // The page's context to draw into, or null when there is none.
    Atil::ImageContext* start_drawing() {
        activate();
        if (m_driver.is_job_cancelled() != 0) {
            m_driver.m_raster_buffer.release_image();
        }
        return page();
    }
    bool job_cancelled() { return m_driver.is_job_cancelled() != 0; }

    // The page image and the context that writes it; null when there is no
    // page image (before the first page, after a cancel or a refused page).
    Atil::ImageContext* page() const { return m_driver.m_raster_buffer.m_image_context.get(); }
    Atil::Image* page_image() const { return m_driver.m_raster_buffer.m_image.get(); }

    // The device window: columns 0..width(), rows 0..height(), inclusive.
    std::int32_t width() const { return m_driver.m_window_width; }
    std::int32_t height() const { return m_driver.m_window_height; }
    std::int32_t resolution() const { return m_driver.m_resolution; }
    std::int32_t color_system() const { return m_driver.m_color_system; }
    std::uint32_t back_color() const { return m_driver.m_back_color; }
    const HT_Palette& palette() const { return m_driver.m_palette; }
    int bitonal_format() const { return m_driver.m_current_renderer_options.bitonal_format(); }

    // Advances the image-source request serial, which never holds 0, and
    // gives its new value.
    std::int32_t next_request_serial() {
        m_driver.advance_request_serial();
        return m_driver.m_request_serial;
    }

  private:
    RASTER_Driver& m_driver;
};
