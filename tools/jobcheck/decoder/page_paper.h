#pragma once

#include "tools/jobcheck/decoder/job_language.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jobcheck {

// The paper a page is printed on, in tenths of a millimetre: its width
// across the rows and its length down the page.
struct PagePaper {
    std::int64_t width_tenths = 0;
    std::int64_t length_tenths = 0;
};

// The paper the job-language header names. CUSTOM paper has its width and
// length in PAPERWIDTH and PAPERLENGTH. A keyword's size comes from the media
// sizes, turned by PAPERORIENT: the driver sends LONGEDGE for a print wider
// than it is long, so that the long side runs across the rows, and SHORTEDGE
// for the short side across them. False with the reason in error when the
// header names no paper of a known size.
bool page_paper(const std::vector<JobLanguageVariable>& job_language, PagePaper& paper,
                std::string& error);

} // namespace jobcheck
