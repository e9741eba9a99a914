#pragma once

// The drawing primitives a plot is made of, sent to a device the way the
// host sends them: only through the drawing actions the device registered,
// never into its page behind its back. Coordinates are device coordinates
// (y grows upward; pixel (x, y) is the unit square from (x, y) to (x + 1,
// y + 1)); colours are the host's 0xAARRGGBB values with the palette index
// that goes with them.
//
// - A dot goes to action 87.
// - A line is rasterised by the host into dots. Its end points name pixels.
//   A line of width 1 or less gets, at each step along its longer axis, the
//   pixel nearest to the line between the two pixels' centres (halves
//   rounded up); a wider one the pixels that the rectangle of that width
//   around the segment between the centres covers, the segment lengthened
//   by half a pixel at each end (a single point gives a square of that
//   width).
// - A filled polygon (simple, either orientation) is cut into triangles,
//   each sent to action 13 as a strip of three points. Its vertices lie on
//   pixel corners: the square from (0, 0) to (2, 2) covers four pixels.
// - Rectangles of 8-bit indexes, 32-bit colours and bitonal rows go to
//   actions 101, 97 and 105; shared images, among them those of a host
//   image source, to actions 91 and 89; clearing to 114.
// The host rasterises lines only within the device's window (its current
// renderer options), as it does for fills.
#include <cstdint>
#include <span>

#include "platform/host/ht_image_source.h"
#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/ht_rendition.h"
#include "platform/host/ht_shared_image.h"

namespace hostsim {

class PlotDrawing {
  public:
    explicit PlotDrawing(const HT_Plotter_Device_Data& device);

    // What every primitive draws with: the current colour, the clip contour,
    // the face pattern and the line weight. Both throw std::bad_alloc when
    // the host had no memory for it.
    HT_Rendition& rendition() const;
    void set_color(std::uint32_t color, std::uint8_t index) const;

    // Each gives false when the device has not registered the action it
    // needs. Those that draw with the rendition throw std::bad_alloc, and
    // call no action, when the host had no memory for it.
    bool dot(const HT_DCI_Point& point, const std::uint32_t* color = nullptr) const;
    bool line(const HT_DCI_Point& from, const HT_DCI_Point& to, int width = 1) const;
    bool polygon(std::span<const HT_DCI_Point> vertices) const;
    bool index8_image(const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                      const std::uint8_t* rows) const;
    bool rgb32_image(const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                     const std::uint8_t* rows) const;
    bool bitonal_image(const HT_DCI_Point& first, const HT_DCI_Point& second, int row_bytes,
                       const std::uint8_t* rows, int bitonal_format) const;
    // The image with its top-left pixel at the point.
    bool image(const HT_DCI_Point& top_left, const HT_Shared_Image& image) const;
    bool image(float x, float y, float z, const HT_Shared_Image& image) const;
    // The picture of an image source, its top-left pixel at the point.
    bool source_image(const HT_DCI_Point& top_left, HT_Image_Source& source) const;
    bool clear() const;

  private:
    // The rendition; throws std::bad_alloc when there is none.
    const HT_Smart_Pointer<HT_Rendition>& drawn_with() const;

    const HT_Action_Table& m_actions;
    std::int32_t m_window_width;
    std::int32_t m_window_height;
    HT_Smart_Pointer<HT_Rendition> m_rendition;
};

} // namespace hostsim
