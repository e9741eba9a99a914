#pragma once

// The dialog templates that each build's resource library serves rather than
// the plug-in module: the print status window that page end opens, with its
// three labels (the progress bars are made by the window's procedure).
inline constexpr unsigned IDD_PRINT_STATUS = 112;
inline constexpr int IDC_STATUS_IMAGE_PROCESSING = 1056;
inline constexpr int IDC_STATUS_PRINT_PAGES = 1047;
inline constexpr int IDC_STATUS_CURRENT_PAGE = 1048;

constexpr bool served_by_resource_library(unsigned template_id) noexcept {
    return template_id == IDD_PRINT_STATUS;
}
