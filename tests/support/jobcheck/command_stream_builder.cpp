/*
 * Appends raster command bytes to one growing buffer, and each call returns the builder so that
 * calls chain in stream order. job_start, page_start and page_end are built only from escape, text
 * and data_command.
 */
#include "tests/support/jobcheck/command_stream_builder.h"

#include <string>

namespace test_support {

CommandStreamBuilder& CommandStreamBuilder::text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

CommandStreamBuilder& CommandStreamBuilder::escape(std::string_view command) {
    bytes_.push_back(0x1B);
    return text(command);
}

CommandStreamBuilder& CommandStreamBuilder::data_command(std::string_view head, char parameter,
                                                         const std::vector<std::uint8_t>& data) {
    // The length goes out as ASCII decimal. For example, the six bytes of colour_image_format give
    // ESC*v6W followed by those six bytes.
    escape(head).text(std::to_string(data.size())).text(std::string(1, parameter));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

CommandStreamBuilder& CommandStreamBuilder::job_start(std::string_view job_language) {
    return escape("%-12345X").text(job_language).escape("%0A").escape("E");
}

CommandStreamBuilder&
CommandStreamBuilder::page_start(const std::vector<std::uint8_t>& image_format,
                                 std::initializer_list<std::string_view> resolution) {
    escape("&a1N").data_command("*v", 'W', image_format);
    // The resolution commands go out in the order given, after the image format and before the
    // cursor position.
    for (const std::string_view command : resolution) {
        escape(command);
    }
    return escape("*p0x0Y").escape("*r1A").escape("*b2M");
}

CommandStreamBuilder& CommandStreamBuilder::page_end() {
    return escape("*rC").escape("$E").escape("%-12345X");
}

} // namespace test_support
