#pragma once

#include <array>
#include <cstddef>

// The keys of the driver's custom settings. The first three name custom
// capability items with text values, which the description file supplies; the
// others name custom configuration items holding one signed 32-bit value each,
// kept by the host with the plot configuration.

enum class CustomKey {
    RASTER_IE_File_Type,
    RASTER_IE_Compression_Type,
    RASTER_IE_Module_Name,
    RASTER_RGB_Back_Color,
    Device_ID,
    Paper_Kind,
    ClipID,
    CartrigeOpt,
    PaperHeadEdge,
    DryScan,
    DryPage,
    SaftyLead,
    HeadAdjust,
    CutSpeed,
    HeadHeight,
    VacumePrint,
    ColorMatch,
    BrightColor,
    BrightCAD,
    BrightMono,
    BrightBkink,
    StrongColor,
    StrongCAD,
    PriorityPicture,
    PrintQuality,
    ColorMode,
    ClipOptMode,
    ClipPrintMethod,
    ClipRes,
    SelectedColor,
    SelectedMono,
    PrintQuaDefault,
};

inline constexpr std::size_t kCustomKeyCount = 32;

// The key names in the order of CustomKey, NUL-terminated.
extern const std::array<const char16_t*, kCustomKeyCount> CustomKeyTable;

const char16_t* custom_key_name(CustomKey key) noexcept;
