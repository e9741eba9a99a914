/*
 * Turns the job-language header's PAPER, PAPERWIDTH, PAPERLENGTH and PAPERORIENT variables into a
 * page's paper size in tenths of a millimetre. value_of finds a variable by exact name,
 * custom_side reads one side of CUSTOM paper, and page_paper picks between those sides and a known
 * media size turned by the orientation. Every failure returns false with a reason in error.
 */
#include "tools/jobcheck/decoder/page_paper.h"

#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/media_sizes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace jobcheck {

namespace {

// Media sizes are in whole millimetres, so each side is multiplied by this to reach tenths.
constexpr std::int64_t tenths_per_mm = 10;

const std::string* value_of(const std::vector<JobLanguageVariable>& job_language,
                            std::string_view name) {
    // The first variable with the name wins; later duplicates are never looked at.
    const auto found =
        std::find_if(job_language.begin(), job_language.end(),
                     [&](const JobLanguageVariable& variable) { return variable.name == name; });
    return found != job_language.end() ? &found->value : nullptr;
}

std::string missing(std::string_view name, const std::string& need) {
    return "the job-language header has no " + std::string(name) + need;
}

// A custom paper's side: a positive 32-bit number of tenths of a millimetre,
// as the job-language reader takes it.
bool custom_side(const std::vector<JobLanguageVariable>& job_language, std::string_view name,
                 std::int64_t& tenths, std::string& error) {
    const std::string* value = value_of(job_language, name);
    if (value == nullptr) {
        error = missing(name, " for its CUSTOM paper");
        return false;
    }
    const char* end = value->data() + value->size();
    // The whole value must be digits: stop != end rejects trailing text such as "2100mm", and
    // from_chars takes no leading '+' or space; "0" and "-5" fail the range check.
    const auto [stop, status] = std::from_chars(value->data(), end, tenths);
    if (status != std::errc() || stop != end || tenths < 1 ||
        tenths > std::numeric_limits<std::int32_t>::max()) {
        error = std::string(name) + "=" + command_line::printable(*value) +
                " is not a positive 32-bit number of tenths of a millimetre";
        return false;
    }
    return true;
}

} // namespace

bool page_paper(const std::vector<JobLanguageVariable>& job_language, PagePaper& paper,
                std::string& error) {
    const std::string* keyword = value_of(job_language, "PAPER");
    if (keyword == nullptr) {
        error = missing("PAPER", "");
        return false;
    }
    if (*keyword == "CUSTOM") {
        // The && stops at the first bad side, so error names PAPERWIDTH before PAPERLENGTH is
        // read. CUSTOM paper needs no PAPERORIENT.
        return custom_side(job_language, "PAPERWIDTH", paper.width_tenths, error) &&
               custom_side(job_language, "PAPERLENGTH", paper.length_tenths, error);
    }
    const MediaSize* size = find_media_size(*keyword);
    if (size == nullptr) {
        error = "PAPER=" + command_line::printable(*keyword) +
                " is no paper size the job "
                "inspector knows";
        return false;
    }
    const std::string* orientation = value_of(job_language, "PAPERORIENT");
    if (orientation == nullptr) {
        error = missing("PAPERORIENT", " for its paper " + command_line::printable(*keyword));
        return false;
    }
    // For a size of 210 x 297 mm, short_side is 2100 and long_side 2970; LONGEDGE gives width 2970
    // and length 2100.
    const std::int64_t short_side = std::min(size->width_mm, size->height_mm) * tenths_per_mm;
    const std::int64_t long_side = std::max(size->width_mm, size->height_mm) * tenths_per_mm;
    // The match is exact and case-sensitive; any other spelling is refused below.
    if (*orientation == "SHORTEDGE") {
        paper = {short_side, long_side};
    } else if (*orientation == "LONGEDGE") {
        paper = {long_side, short_side};
    } else {
        error = "PAPERORIENT=" + command_line::printable(*orientation) +
                " is neither SHORTEDGE nor LONGEDGE";
        return false;
    }
    return true;
}

} // namespace jobcheck
