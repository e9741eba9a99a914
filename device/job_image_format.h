#pragma once

#include "device/page_kind.h"
#include "job_output/vralg_job_params.h"

#include <cstdint>

// The image format and resolutions of a page's job, set after VRALG_ResetJob:
// colour pages three 8-bit components, grey pages 8-bit indexes, 1-bit pages
// one bit with the five extra parameters 1; PackBits rows on every page. The
// render resolution is the page's; so is the device resolution, except on a
// 1-bit page without the colour flag, where it is the page's times the repeat
// factors.
struct Job_Image_Format {
    Page_Kind kind;
    std::int32_t resolution;
    std::int32_t x_repeat;
    std::int32_t y_repeat;
    bool color_flag;
};

void set_job_image_format(VRALG_JobParams& job, const Job_Image_Format& format) noexcept;
