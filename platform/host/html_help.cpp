/*
 * Records each help request in a process-wide log, which tests read back through help_requests and
 * empty with clear_help_requests.
 */
#include "platform/host/html_help.h"

namespace {

std::vector<platform::HelpRequest>& requests() {
    static std::vector<platform::HelpRequest> log;
    return log;
}

} // namespace

void _DoHtmlHelp(LPCWSTR help_file, LPCWSTR topic, DWORD_PTR data) noexcept {
    try {
        // A null file or topic is logged as empty text.
        requests().push_back({help_file ? help_file : u"", topic ? topic : u"", data});
    } catch (...) {
        // The log is a test aid only.
    }
}

namespace platform {

const std::vector<HelpRequest>& help_requests() {
    return requests();
}

void clear_help_requests() {
    requests().clear();
}

} // namespace platform
