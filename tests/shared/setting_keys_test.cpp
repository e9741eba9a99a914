/*
 * Checks that CustomKeyTable holds kCustomKeyCount distinct names, with exactly the first three
 * beginning RASTER_IE_, and that custom_key_name returns each enumerator's own name. It also
 * checks the conversions between 16-bit media ids and their stored signed settings.
 */
#include "shared/clip_id.h"
#include "shared/custom_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(CustomKeys, ThirtyTwoDistinctKeysWithTheCapabilityTextsFirst) {
    std::set<std::u16string_view> keys;
    for (std::size_t index = 0; index < kCustomKeyCount; ++index) {
        const std::u16string_view key = CustomKeyTable[index];
        // The prefix must appear exactly when the index is below 3, so only rows 0 to 2 may carry
        // it.
        EXPECT_EQ(key.starts_with(u"RASTER_IE_"), index < 3) << index;
        keys.insert(key);
    }
    // The set holds as many names as the table only when no name repeats.
    EXPECT_EQ(keys.size(), kCustomKeyCount);
    EXPECT_EQ(std::u16string_view(custom_key_name(CustomKey::RASTER_RGB_Back_Color)),
              u"RASTER_RGB_Back_Color");
    EXPECT_EQ(std::u16string_view(custom_key_name(CustomKey::ClipID)), u"ClipID");
    EXPECT_EQ(std::u16string_view(custom_key_name(CustomKey::PrintQuaDefault)), u"PrintQuaDefault");
}

TEST(ClipId, MediaIdsAreStoredSignExtendedAndReadByTheirLowBits) {
    // clip_id_setting sign-extends 16 bits: 0x8000 becomes -32768, 0xFFFF becomes -1, and values
    // below 0x8000 stay as they are. clip_id_media_id keeps only the low 16 bits, so 0x12345 gives
    // 0x2345.
    EXPECT_EQ(clip_id_setting(0x8000), -32768);
    EXPECT_EQ(clip_id_setting(0xFFFF), -1);
    EXPECT_EQ(clip_id_setting(0x7FFF), 32767);
    EXPECT_EQ(clip_id_setting(101), 101);
    EXPECT_EQ(clip_id_media_id(-32768), 0x8000);
    EXPECT_EQ(clip_id_media_id(-1), 0xFFFF);
    EXPECT_EQ(clip_id_media_id(0x12345), 0x2345);
}

} // namespace
