/*
 * Takes the platform's count of refused opens at construction and compares later counts with it.
 * since() formats the last shortage only when the count has changed, and named_in appends that
 * text to a failure reason.
 */
#include "tools/hostsim/descriptor_shortage_mark.h"

#include "platform/win/descriptor_shortages.h"
#include "tools/command_line/open_files_limit.h"

namespace hostsim {

DescriptorShortageMark::DescriptorShortageMark() : m_before(platform::descriptor_shortages()) {}

std::optional<std::string> DescriptorShortageMark::since() const {
    if (platform::descriptor_shortages() == m_before) {
        return std::nullopt;
    }
    return command_line::open_files_limit_reached(platform::last_descriptor_shortage());
}

std::string DescriptorShortageMark::named_in(const std::string& reason) const {
    const std::optional<std::string> limit = since();
    // A reason that already mentions the limit of open files is returned as it is, so the limit is
    // not named twice.
    if (!limit || reason.find("limit of open files") != std::string::npos) {
        return reason;
    }
    return reason + ": " + *limit;
}

} // namespace hostsim
