/*
 * Maps each CustomKey to its name by position in one array, checked at compile time against the
 * enum's length.
 */
#include "shared/custom_keys.h"

const std::array<const char16_t*, kCustomKeyCount> CustomKeyTable = {
    u"RASTER_IE_File_Type",
    u"RASTER_IE_Compression_Type",
    u"RASTER_IE_Module_Name",
    u"RASTER_RGB_Back_Color",
    u"Device_ID",
    u"Paper_Kind",
    u"ClipID",
    u"CartrigeOpt",
    u"PaperHeadEdge",
    u"DryScan",
    u"DryPage",
    u"SaftyLead",
    u"HeadAdjust",
    u"CutSpeed",
    u"HeadHeight",
    u"VacumePrint",
    u"ColorMatch",
    u"BrightColor",
    u"BrightCAD",
    u"BrightMono",
    u"BrightBkink",
    u"StrongColor",
    u"StrongCAD",
    u"PriorityPicture",
    u"PrintQuality",
    u"ColorMode",
    u"ClipOptMode",
    u"ClipPrintMethod",
    u"ClipRes",
    u"SelectedColor",
    u"SelectedMono",
    u"PrintQuaDefault",
};

// Catches a key added to the enum without raising kCustomKeyCount; names placed out of order still
// compile.
static_assert(static_cast<std::size_t>(CustomKey::PrintQuaDefault) + 1 == kCustomKeyCount);

const char16_t* custom_key_name(CustomKey key) noexcept {
    // Indexes the table without a range check, relying on key being a declared enumerator.
    return CustomKeyTable[static_cast<std::size_t>(key)];
}
