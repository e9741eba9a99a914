// What the settings, the medium and the printable area make of the job that
// page end sends: the job-language header (resolution, paper, orientation
// and the four margins with the minimums of each model and paper source),
// the print priority among the job attributes, and the brightness and
// strength of the page in the rows the printer gets. The header's values
// are worked out by hand from the paper, the area and the settings; the rows
// are those the colour library's engines give with the brightness and
// saturation that the settings choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "colour/preproc3.h"
#include "colour/preproc_grey.h"
#include "tests/device/page_end_fixture.h"
#include "tools/jobcheck/decoder/packet_layout.h"

namespace {

using page_end_fixture::decoded_raster;
using page_end_fixture::Drawn_Page;
using page_end_fixture::first_difference;
using page_end_fixture::Raster;
using namespace page_start_fixture;
using Variables = std::vector<std::pair<std::string, std::string>>;

Variables job_language_of(const jobcheck::DecodedJob& job) {
    Variables variables;
    for (const jobcheck::JobLanguageVariable& variable : job.stream.job_language) {
        variables.emplace_back(variable.name, variable.value);
    }
    return variables;
}

// A small paper of the user's own size: its keyword is "CUSTOM".
constexpr double custom_width = 40;
constexpr double custom_length = 30;

// The job-language lines of the paper: the small paper of the user's own
// size, or A4 with its orientation.
Variables custom_paper() {
    return {{"PAPER", "CUSTOM"}, {"PAPERLENGTH", "300"}, {"PAPERWIDTH", "400"}};
}
Variables a4_paper(const char* orientation) {
    return {{"PAPER", "ISO_A4"}, {"PAPERORIENT", orientation}};
}

// The whole header: the resolutions, the paper's lines and the top, bottom,
// left and right margins in tenths of a millimetre.
Variables header(const char* horizontal, const char* vertical, const Variables& paper,
                 const std::array<const char*, 4>& margins) {
    Variables lines = {{"HRESOLUTION", horizontal}, {"VRESOLUTION", vertical}};
    lines.insert(lines.end(), paper.begin(), paper.end());
    const char* const names[] = {"TOPMARGIN", "BOTTOMMARGIN", "LEFTMARGIN", "RIGHTMARGIN"};
    for (std::size_t i = 0; i < margins.size(); ++i) {
        lines.emplace_back(names[i], margins[i]);
    }
    return lines;
}

struct HeaderCase {
    const char* name;
    int entry;
    int resolution;
    int model;
    const char16_t* source;
    bool custom_paper; // else ISO_A4, 210 x 297 mm
    HT_Printable_Area area;
    std::vector<std::pair<std::u16string, std::int32_t>> settings;
    Variables expected;
};

// Margins in tenths: left = x_min - 0.795, right = width - x_max + 0.795,
// top = length - y_max + 0.795, bottom = y_min - 0.795 millimetres, each
// x 10 + 0.5 and truncated, then raised to the minimums of the model and
// paper source.
TEST_F(PageEndTest, JobLanguageHeaderFollowsThePaperTheAreaTheModelAndTheSource) {
    const HeaderCase cases[] = {
        // 42.05, 1803.95, 2770.95 and 72.05 tenths; 301 x 152 pixels.
        {"A4 wider than high is sent long edge first",
         colour_rgb,
         0,
         0,
         u"P0",
         false,
         {5.0f, 30.4f, 8.0f, 20.7f},
         {},
         header("300", "300", a4_paper("LONGEDGE"), {"2771", "72", "42", "1804"})},
        // 1930.95 and 2643.95 tenths; 151 x 302 pixels.
        {"A4 higher than wide is sent short edge first",
         grey_256,
         0,
         1,
         u"P1",
         false,
         {5.0f, 17.7f, 8.0f, 33.4f},
         {},
         header("300", "300", a4_paper("SHORTEDGE"), {"2644", "72", "42", "1931"})},
        // -7.95, 57.95, 27.95 and 92.05 tenths.
        {"model 0 from source 2 keeps 23 mm at the bottom",
         colour_rgb,
         0,
         0,
         u"P2",
         true,
         {0.0f, 35.0f, 10.0f, 28.0f},
         {},
         header("300", "300", custom_paper(), {"30", "230", "30", "58"})},
        // From here on 22.05 (or -7.95), 22.95, 37.95 and 32.05 tenths.
        {"model 1 from source 3 keeps 3 mm on every side",
         colour_rgb,
         0,
         1,
         u"P3",
         true,
         {0.0f, 38.5f, 4.0f, 27.0f},
         {},
         header("300", "300", custom_paper(), {"38", "32", "30", "30"})},
        {"model 2 from source 0 keeps 35 mm on the right",
         colour_rgb,
         0,
         2,
         u"P0",
         true,
         {3.0f, 38.5f, 4.0f, 27.0f},
         {},
         header("300", "300", custom_paper(), {"38", "32", "30", "350"})},
        {"model 2 from source 1 keeps 23 mm at the bottom",
         colour_rgb,
         0,
         2,
         u"P1",
         true,
         {3.0f, 38.5f, 4.0f, 27.0f},
         {},
         header("300", "300", custom_paper(), {"38", "230", "30", "30"})},
        {"model 2 from source 2 has no minimums",
         colour_rgb,
         0,
         2,
         u"P2",
         true,
         {0.0f, 38.5f, 4.0f, 27.0f},
         {},
         header("300", "300", custom_paper(), {"38", "32", "-7", "23"})},
        // Level 1 at 300 dpi prints at 1200 x 1200 dpi: 4 x 300 each way.
        {"1-bit page at 300 dpi is sent at the device resolution",
         monochrome,
         0,
         0,
         u"P0",
         false,
         {5.0f, 30.4f, 8.0f, 20.7f},
         {},
         header("1200", "1200", a4_paper("LONGEDGE"), {"2771", "72", "42", "1804"})},
        // The photo medium's Image quality of mode 2, level 4 prints at
        // 2400 x 1200 dpi: 4 x 600 across, 2 x 600 down.
        {"1-bit page at 600 dpi is sent at the device resolution",
         monochrome,
         1,
         0,
         u"P0",
         false,
         {5.0f, 30.4f, 8.0f, 20.7f},
         {{u"ClipID", photo_medium},
          {u"ClipOptMode", 4},
          {u"PrintQuality", 1},
          {u"ClipPrintMethod", 2},
          {u"ClipRes", 4}},
         header("2400", "1200", a4_paper("LONGEDGE"), {"2771", "72", "42", "1804"})},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::PlotBuilder plot = end_plot(c.entry, c.resolution)
                                        .custom_item(u"Device_ID", c.model)
                                        .media_source(c.source)
                                        .printable_area(c.area);
        if (c.custom_paper) {
            plot.media_size(u"User-40x30", u"User-40x30", custom_width, custom_length)
                .media(u"User-40x30");
        }
        for (const auto& [key, value] : c.settings) {
            plot.custom_item(key, value);
        }
        DeviceRun run(plot);
        plot_page(run, [](DeviceRun&) {});
        EXPECT_TRUE(page_boxes().empty());
        const jobcheck::DecodedJob job = sent_job(run);
        ASSERT_TRUE(job.valid()) << job.violation;
        EXPECT_EQ(job_language_of(job), c.expected);
        plotter_output::reset();
    }
}

// The value of the header's attribute packet (op 24) of the id; none when
// the header does not carry it.
std::optional<std::vector<std::uint8_t>> attribute_value(const jobcheck::DecodedJob& job,
                                                         std::uint16_t id) {
    for (const jobcheck::JobPacket& packet : job.packets) {
        if (packet.opcode == jobcheck::opcode::data) {
            break;
        }
        const std::span<const std::uint8_t> payload = jobcheck::bytes_in(job.file, packet.payload);
        if (packet.opcode == jobcheck::opcode::attribute_18 && payload.size() >= 2 &&
            jobcheck::read_be16(payload.data()) == id) {
            return std::vector<std::uint8_t>(payload.begin() + 2, payload.end());
        }
    }
    return std::nullopt;
}

constexpr std::uint16_t option_mode_attribute = 2343;

// Line Drawing/Text goes as 3 and Image as 2; line drawing wins when both
// are asked for, and without either the attribute is not sent.
TEST_F(PageEndTest, PrintPriorityIsSentAsTheOptionMode) {
    const struct {
        std::int32_t clip_opt_mode;
        std::optional<std::vector<std::uint8_t>> sent;
    } cases[] = {
        {2, std::vector<std::uint8_t>{3}},
        {4, std::vector<std::uint8_t>{2}},
        {6, std::vector<std::uint8_t>{3}},
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ClipOptMode " << c.clip_opt_mode);
        DeviceRun run(end_plot(colour_rgb, 0).custom_item(u"ClipOptMode", c.clip_opt_mode));
        plot_page(run, [](DeviceRun&) {});
        EXPECT_TRUE(page_boxes().empty());
        const jobcheck::DecodedJob job = sent_job(run);
        ASSERT_TRUE(job.valid()) << job.violation;
        EXPECT_EQ(attribute_value(job, option_mode_attribute), c.sent);
        plotter_output::reset();
    }
}

// A colour library object in memory of its own, aligned as the engines need.
struct ObjectMemory {
    explicit ObjectMemory(std::uint32_t bytes) : words((bytes + 7) / 8) {}
    void* data() { return words.data(); }
    std::vector<std::uint64_t> words;
};

// The rows that the colour engine (saturation, brightness) or, for grey
// pages, the grey engine (gamma = brightness) makes of the rows drawn. Rows
// without ink are skipped as they were read, unconverted.
Raster preprocessed(const Raster& drawn, bool grey, std::int8_t saturation,
                    std::int8_t brightness) {
    const std::uint32_t size =
        grey ? hbc2_create_preproc(0, 0, 0, 0, brightness, 0, 0, nullptr, 0, nullptr)
             : hbc2_create_preproc3(nullptr, nullptr, saturation, 0, brightness, 0, 0, nullptr);
    EXPECT_GT(size, 0u);
    ObjectMemory memory(size);
    if (grey) {
        hbc2_create_preproc(0, 0, 0, 0, brightness, 0, 0, nullptr, 0, memory.data());
        hbc_start_preproc(static_cast<PreprocObject*>(memory.data()), 0);
    } else {
        hbc2_create_preproc3(nullptr, nullptr, saturation, 0, brightness, 0, 0, memory.data());
        hbc_start_preproc3(static_cast<Preproc3Object*>(memory.data()), 0);
    }
    Raster rows = drawn;
    for (std::vector<std::vector<std::uint8_t>>& planes : rows) {
        const std::size_t width = planes[0].size();
        bool blank = true;
        for (const std::vector<std::uint8_t>& plane : planes) {
            blank = blank && std::all_of(plane.begin(), plane.end(),
                                         [](std::uint8_t sample) { return sample == 255; });
        }
        if (blank) {
            continue;
        }
        std::vector<std::uint8_t> in(width * 3);
        std::vector<std::uint8_t> out(width * 3);
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t p = 0; p < 3; ++p) {
                in[3 * x + p] = planes[grey ? 0 : p][x];
            }
        }
        const auto count = static_cast<std::uint32_t>(width);
        if (grey) {
            hbc_xform_preproc(static_cast<PreprocObject*>(memory.data()), in.data(), count,
                              out.data());
        } else {
            hbc_xform_preproc3(static_cast<Preproc3Object*>(memory.data()), in.data(), nullptr,
                               count, out.data());
        }
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t p = 0; p < planes.size(); ++p) {
                planes[p][x] = out[3 * x + p];
            }
        }
    }
    if (grey) {
        hbc_end_preproc(static_cast<PreprocObject*>(memory.data()));
    } else {
        hbc_end_preproc3(static_cast<Preproc3Object*>(memory.data()));
    }
    return rows;
}

// The brightness row of the colour mode gives the engine its brightness
// (Dark -10, Slightly Dark -5, Standard 0, Slightly Bright 5, Light 10), and
// the colour mode's strength a saturation of -15 on colour pages. The other
// colour mode's values are set apart, so that taking them shows.
TEST_F(PageEndTest, BrightnessAndStrengthOfTheColourModeReachTheRows) {
    const struct {
        const char* name;
        int entry;
        std::vector<std::pair<std::u16string, std::int32_t>> settings;
        std::int8_t saturation;
        std::int8_t brightness;
    } cases[] = {
        {"Color, dark and strong",
         colour_rgb,
         {{u"SelectedColor", 0},
          {u"BrightColor", 0},
          {u"StrongColor", 1},
          {u"BrightCAD", 4},
          {u"StrongCAD", 0}},
         -15,
         -10},
        {"Color (CAD), light",
         colour_rgb,
         {{u"SelectedColor", 1},
          {u"BrightColor", 0},
          {u"StrongColor", 1},
          {u"BrightCAD", 4},
          {u"StrongCAD", 0}},
         0,
         10},
        {"Color (CAD) on a palette page, slightly bright and strong",
         colour_256,
         {{u"SelectedColor", 1},
          {u"BrightColor", 1},
          {u"StrongColor", 0},
          {u"BrightCAD", 3},
          {u"StrongCAD", 1}},
         -15,
         5},
        {"Monochrome (BK ink), slightly dark",
         grey_rgb,
         {{u"SelectedMono", 0}, {u"BrightMono", 4}, {u"BrightBkink", 1}, {u"StrongColor", 1}},
         0,
         -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::PlotBuilder plot = end_plot(c.entry, 0);
        for (const auto& [key, value] : c.settings) {
            plot.custom_item(key, value);
        }
        DeviceRun run(plot);
        std::optional<Drawn_Page> page;
        plot_page(run, [&](DeviceRun& started) {
            page.emplace(started);
            page->rectangle(3, 5, page->W, 14);
            page->rectangle(40, 30, 120, 39);
        });
        EXPECT_TRUE(page_boxes().empty());
        const jobcheck::DecodedJob job = sent_job(run);
        ASSERT_TRUE(job.valid()) << job.violation;
        const Raster expected =
            preprocessed(page->expected(), c.entry == grey_rgb, c.saturation, c.brightness);
        const Raster got = decoded_raster(job.stream, expected.size(), expected[0][0].size());
        EXPECT_EQ(first_difference(got, expected), "");
        EXPECT_NE(first_difference(got, page->expected()), "") << "the settings change the rows";
        plotter_output::reset();
    }
}

} // namespace
