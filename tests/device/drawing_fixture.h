#pragma once

// A raster device driven through its establish pass on a small medium, with
// a page image made as page start makes it, and what drawing tests read of
// the page: pixel values by page column and row (row 0 at the top).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/host/standard_drawing.h"
#include "tests/device/device_fixture.h"
#include "tools/hostsim/plot_drawing.h"

using Pixel = std::pair<std::int32_t, std::int32_t>; // (column, row)
using PixelSet = std::set<Pixel>;
using PixelValues = std::map<Pixel, std::uint32_t>;

// 0..2.54 x 0..1.27 mm: at 300 dpi a window of 39 x 16.
inline constexpr HT_Printable_Area kSmallArea{0, 2.54f, 0, 1.27f};

class DrawingPage {
  public:
    // back_color is the "RASTER_RGB_Back_Color" setting, 0x00BBGGRR; black
    // when absent.
    explicit DrawingPage(int color_system = 0, float dpi = 300,
                         std::optional<std::int32_t> back_color = std::nullopt,
                         const HT_Printable_Area& area = kSmallArea);
    ~DrawingPage();
    DrawingPage(const DrawingPage&) = delete;
    DrawingPage& operator=(const DrawingPage&) = delete;

    HT_Plotter_Device_Data* device() const { return m_run.device(); }
    const HT_Action_Table& actions() const { return m_run.device()->actions(); }
    RasterDriverTestAccess access() const { return m_run.access(); }
    HT_Job_Status& job_status() const { return *m_run.job_status(); }
    const HT_Smart_Pointer<HT_Rendition>& rendition() const { return m_rendition; }
    hostsim::PlotDrawing drawing() const { return hostsim::PlotDrawing(*device()); }

    // The device window: columns 0..W, rows 0..H.
    std::int32_t W = 0;
    std::int32_t H = 0;

    // The pixel's value: an index, a bit, or the 32-bit value.
    std::uint32_t pixel(std::int32_t column, std::int32_t row) const;
    // The four bytes of a 32-bit pixel in memory order.
    std::array<std::uint8_t, 4> bytes(std::int32_t column, std::int32_t row) const;
    // Every pixel that is not 0.
    PixelSet marked() const;
    // The same with their values.
    PixelValues contents() const;
    // Every pixel of the given value.
    PixelSet of_value(std::uint32_t value) const;
    PixelSet where(const std::function<bool(std::uint32_t)>& test) const;
    // Sets every pixel to the value, so that tests see what was left alone.
    void fill(std::uint32_t value) const;

    bool has_page() const { return access().page_image().m_image != nullptr; }
    // 87 with the rendition.
    void dot(std::int32_t x, std::int32_t y, const std::uint32_t* color = nullptr) const;

  private:
    DeviceRun m_run;
    HT_Smart_Pointer<HT_Rendition> m_rendition;
};

// Every pixel of the rectangle, limits inclusive.
PixelSet pixels_of(std::int32_t first_column, std::int32_t last_column, std::int32_t first_row,
                   std::int32_t last_row);

// A device test that leaves the drawing recorders empty.
class DrawingTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        standard_drawing::clear();
    }
    void TearDown() override {
        standard_drawing::clear();
        DeviceTest::TearDown();
    }
};
