#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace test_support {

// Colour rows (three 8-bit planes), in the 6-byte configure-image-data form.
inline const std::vector<std::uint8_t> colour_image_format{0x02, 0x03, 0x00, 0x08, 0x08, 0x08};
// Grey rows (8-bit index), in the 10-byte index form.
inline const std::vector<std::uint8_t> grey_image_format{0x02, 0x01, 0x00, 0x00, 0x00,
                                                         0x00, 0x08, 0x00, 0x00, 0x00};
// 1-bit rows, in the fixed 10-byte form.
inline const std::vector<std::uint8_t> one_bit_image_format{0x05, 0x01, 0x00, 0x00, 0x00,
                                                            0x00, 0x01, 0x00, 0x00, 0x00};

// A raster command stream written by hand: ESC is 0x1B, values are plain
// decimal numbers, data-carrying commands are followed by their bytes.
class CommandStreamBuilder {
  public:
    CommandStreamBuilder& text(std::string_view text);

    // ESC followed by the characters of the command ("*rC", "%-12345X").
    CommandStreamBuilder& escape(std::string_view command);

    // ESC, the head ("*b", "$b", "*v"), the data length, the parameter
    // character and the data.
    CommandStreamBuilder& data_command(std::string_view head, char parameter,
                                       const std::vector<std::uint8_t>& data);

    // The universal exit, the job-language lines, ESC%0A and ESC E.
    CommandStreamBuilder& job_start(std::string_view job_language);

    // ESC&a1N, the image format, the resolution commands given ("*t600R",
    // or "$r1200X" and "$r2400Y"), the cursor at 0, 0, the raster start and
    // compression method 2.
    CommandStreamBuilder& page_start(const std::vector<std::uint8_t>& image_format,
                                     std::initializer_list<std::string_view> resolution);

    // The raster end, the page end and the universal exit.
    CommandStreamBuilder& page_end();

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// The job-language lines of an A4 page at 600 dpi with 3 mm margins.
inline constexpr std::string_view a4_job_language = "@PJL\n"
                                                    "@PJL RESET\n"
                                                    "@PJL SET HRESOLUTION=600\n"
                                                    "@PJL SET VRESOLUTION=600\n"
                                                    "@PJL SET PAPER=ISO_A4\n"
                                                    "@PJL SET PAPERORIENT=SHORTEDGE\n"
                                                    "@PJL SET TOPMARGIN=30\n"
                                                    "@PJL SET BOTTOMMARGIN=30\n"
                                                    "@PJL SET LEFTMARGIN=30\n"
                                                    "@PJL SET RIGHTMARGIN=30\n";

} // namespace test_support
