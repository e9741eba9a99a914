// Feeds arbitrary bytes to the job inspector as a job file, as a bare command
// stream, or as a stream wrapped in well-formed packets (so that the stream
// checks are reached quickly). Whatever it is given, the inspector must
// return a verdict; when it accepts a page, every row it recorded must decode
// to the page's row width.
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/page_rows.h"

#include "tests/support/jobcheck/job_file_builder.h"

#include <cstdlib>
#include <vector>

namespace {

void check_rows(const jobcheck::DecodedStream& stream) {
    for (const jobcheck::PageRow& row : jobcheck::decode_page_rows(stream)) {
        if (row.y >= stream.page.height) {
            std::abort();
        }
        for (const auto& plane : row.planes) {
            if (plane.size() != stream.page.row_bytes) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> rest(data + 1, data + size);
    switch (data[0] % 3) {
    case 0:
        check_rows(jobcheck::decode_job(std::move(rest)).stream);
        break;
    case 1:
        check_rows(jobcheck::decode_stream(std::move(rest)));
        break;
    default:
        check_rows(jobcheck::decode_job(test_support::device_job_file(rest)).stream);
        break;
    }
    return 0;
}
