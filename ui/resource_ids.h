/*
 * Defines the template and control ids that the two dialogs pass to DDX_Control, GetDlgItem and
 * their message maps. Each value must equal the id in the dialog resource, because GetDlgItem
 * returns null for an id the template lacks. Each list is paired with a label id, and EnableList
 * and LeaveListEmpty switch the two together.
 */
#pragma once

// The dialog templates of the plug-in's own resources and the ids of the
// controls the dialogs address.

// The Custom Properties dialog.
inline constexpr unsigned IDD_CUSTOM_SETTINGS = 101;
inline constexpr int IDC_MEDIA_TYPE_LABEL = 1030;
inline constexpr int IDC_MEDIA_TYPE = 1007;
inline constexpr int IDC_SETTINGS = 1037;
inline constexpr int IDC_PRINT_PRIORITY_LABEL = 1069;
// An id needs to be unique only within its own template, so these low list ids can sit beside
// label ids in the 1000s.
inline constexpr int IDC_PRINT_PRIORITY = 141;
inline constexpr int IDC_PRINT_QUALITY_LABEL = 1070;
inline constexpr int IDC_PRINT_QUALITY = 142;
inline constexpr int IDC_COLOR_MODE_LABEL = 1068;
inline constexpr int IDC_COLOR_MODE = 143;
inline constexpr int IDC_COLOR_MATCHING_LABEL = 1058;
inline constexpr int IDC_COLOR_MATCHING = 1050;
inline constexpr int IDC_BRIGHTNESS_LABEL = 1059;
inline constexpr int IDC_BRIGHTNESS_DARK = 146;
inline constexpr int IDC_BRIGHTNESS_LIGHT = 147;
inline constexpr int IDC_BRIGHTNESS_DARK_ICON = 148;
inline constexpr int IDC_BRIGHTNESS_LIGHT_ICON = 149;
inline constexpr int IDC_BRIGHTNESS = 145;
inline constexpr int IDC_PALE_COLOR = 1005;
inline constexpr int IDC_CUSTOM_DEFAULTS = 136;
inline constexpr int IDC_HELP = 1009;

// The Media Detailed Settings dialog.
inline constexpr unsigned IDD_DETAIL_SETTING = 152;
inline constexpr int IDC_DRY_PAGE = 1008;
inline constexpr int IDC_DRY_SCAN = 1060;
inline constexpr int IDC_SAFTY_LEAD = 1061;
inline constexpr int IDC_CUT_SPEED = 1053;
inline constexpr int IDC_PAPER_HEAD_EDGE = 1021;
inline constexpr int IDC_HEAD_ADJUST = 1078;
inline constexpr int IDC_DETAIL_DEFAULTS = 1035;
