#pragma once

// The host's help service: opens a topic of a help file. Here every request
// is recorded, and nothing is shown.
#include <string>
#include <vector>

#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

void _DoHtmlHelp(LPCWSTR help_file, LPCWSTR topic, DWORD_PTR data) noexcept;

namespace platform {

struct HelpRequest {
    std::u16string help_file;
    std::u16string topic;
    DWORD_PTR data;
};

// Test controls.
const std::vector<HelpRequest>& help_requests();
void clear_help_requests();

} // namespace platform
