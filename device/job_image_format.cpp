/*
 * Sets the compression, image format and resolutions of a page's job parameters from the page
 * kind. Every kind gets PackBits rows. Colour and grey pages mark with -1 the component or index
 * widths they do not use.
 */
#include "device/job_image_format.h"

namespace {

constexpr std::uint8_t kPackBits = 2;

} // namespace

void set_job_image_format(VRALG_JobParams& job, const Job_Image_Format& format) noexcept {
    job.compression_method = kPackBits;
    switch (format.kind) {
    case Page_Kind::colour:
        job.image_mode = 2;
        job.image_encoding = 3;
        job.component_bits = {8, 8, 8};
        job.index_bits = -1;
        break;
    case Page_Kind::grey:
        job.image_mode = 2;
        job.image_encoding = 1;
        job.component_bits = {-1, -1, -1};
        job.index_bits = 8;
        break;
    case Page_Kind::one_bit:
        job.image_mode = 5;
        job.image_encoding = 6;
        job.index_bits = 1;
        job.extra_params = {1, 1, 1, 1, 1};
        break;
    }
    job.render_resolution_x = format.resolution;
    job.render_resolution_y = format.resolution;
    job.device_resolution_x = format.resolution;
    job.device_resolution_y = format.resolution;
    // For example, a 300 dpi 1-bit page with repeats 2 and 1 and no colour flag gets device
    // resolutions 600 and 300.
    if (format.kind == Page_Kind::one_bit && !format.color_flag) {
        job.device_resolution_x = format.x_repeat * format.resolution;
        job.device_resolution_y = format.y_repeat * format.resolution;
    }
}
