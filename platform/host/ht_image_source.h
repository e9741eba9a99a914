#pragma once

// A host image source: a picture that the host delivers to a device strip by
// strip, through the callbacks of its Ism_Source record, in the pixel form
// each request asks for. The picture's source rectangle runs from (left,
// bottom) to (left + width - 1, bottom + height - 1); its pixels are
// 0xAARRGGBB values, the top row first.
//
// A strip holds the requested rows, its highest row first:
// - 32 bits: red, green, blue, alpha in memory order;
// - 8 bits: the index of the request palette's entry nearest to the colour
//   (the first of equally near ones);
// - 2 bits, one byte per pixel: 0 for a transparent pixel (alpha 0), else
//   the 16-bit value of the request's colour C for a black colour (red,
//   green and blue 0) and that of its colour A for any other;
// - 1 bit, the leftmost pixel in the most significant bit: 1 where the
//   nearest of the request palette's two entries is entry 1, 0 for a
//   transparent pixel.
// The source does not clip to the request's clip outline.
//
// Test controls script failures and record what the device asked and gave
// back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/ism_records.h"

class HT_Image_Source {
  public:
    HT_Image_Source(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels,
                    std::int32_t left = 0, std::int32_t bottom = 0);
    // A picture whose pixel at (column, row from the top) the function gives.
    using Pixel_Function = std::function<std::uint32_t(std::int32_t column, std::int32_t row)>;
    HT_Image_Source(std::int32_t width, std::int32_t height, Pixel_Function pixel,
                    std::int32_t left = 0, std::int32_t bottom = 0);
    ~HT_Image_Source();
    HT_Image_Source(const HT_Image_Source&) = delete;
    HT_Image_Source& operator=(const HT_Image_Source&) = delete;

    // The record handed to the device.
    Ism_Source& record() { return m_record; }

    // The strip of this number (1 = the first request) comes with an error
    // value in its first or second error field.
    void error_at_strip(int number, bool second_field = false);
    // The request of this number gives no strip.
    void no_strip_at(int number);
    // Each strip row gets this many bytes of padding after its pixels.
    void pad_rows(std::int32_t bytes) { m_padding = bytes; }
    // Every strip holds these bytes, rows stride apart, whatever was asked.
    void deliver_bytes(std::vector<std::uint8_t> bytes, std::int32_t stride);

    // One request as received, with the palette entries and clip outline it
    // pointed to (the outline as many points as the contour set's 32-bit
    // value tells), and the busy flag then.
    struct Received {
        Ism_Request request;
        std::vector<Ism_Palette_Entry> palette;
        std::vector<std::int32_t> clip_outline;
        std::uint8_t busy;
    };
    const std::vector<Received>& requests() const { return m_requests; }
    // The busy flag at each release, in order.
    const std::vector<std::uint8_t>& releases() const { return m_releases; }
    // Strips given and not yet released.
    int strips_out() const { return static_cast<int>(m_out.size()); }

  private:
    struct Delivered;

    static Ism_Strip* on_request(Ism_Request* request, void* user_data, void** context);
    static void on_release(Ism_Strip* strip, void* user_data, void* context);
    Ism_Strip* deliver(const Ism_Request& request);

    Ism_Source m_record{};
    std::int32_t m_width;
    std::int32_t m_height;
    Pixel_Function m_pixel;
    std::int32_t m_padding = 0;
    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_bytes_stride = 0;
    int m_error_at = 0;
    bool m_error_in_second = false;
    int m_no_strip_at = 0;
    std::vector<Received> m_requests;
    std::vector<std::uint8_t> m_releases;
    std::vector<std::unique_ptr<Delivered>> m_out;
};
