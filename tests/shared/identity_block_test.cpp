/*
 * Checks that write_identity_computer_name stores a name, converted to code page 1252, in the
 * 16-byte slots at offsets 32 and 48 of g_identity_block. Longer names are cut to 15 bytes plus a
 * terminator and the rest is zero-filled, while the slots at 0 and 16 keep the values shown. The
 * block is global and the tests write into it one after another, so each later write must also
 * clear what an earlier longer name left.
 */
#include "shared/identity_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The caller must keep offset + 16 within the block; each slot is read back as 16 raw bytes, zeros
// included.
std::string slot(std::size_t offset) {
    return std::string(g_identity_block.begin() + offset, g_identity_block.begin() + offset + 16);
}

TEST(IdentityBlock, ComputerNameFillsBothSlotsWithNothingBehindIt) {
    write_identity_computer_name(u"A-LONGER-NAME");
    // Writing "HOST" after a 13-character name shows by the zero padding that the earlier bytes
    // are cleared.
    write_identity_computer_name(u"HOST");
    EXPECT_EQ(slot(0), "BREVIK-RSTDV-123");
    EXPECT_EQ(slot(16), std::string(16, '\0'));
    EXPECT_EQ(slot(32), std::string("HOST") + std::string(12, '\0'));
    EXPECT_EQ(slot(48), slot(32));
}

TEST(IdentityBlock, NamesAreKeptInCodePage1252AndTerminated) {
    write_identity_computer_name(u"PC-\u00c9T\u00c9-\u65e5");
    // The last character has no 1252 byte and becomes '?'; the 8 converted bytes are followed by 8
    // zeros.
    EXPECT_EQ(slot(32), std::string("PC-\xC9T\xC9-?") + std::string(8, '\0'));
    write_identity_computer_name(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The 26 letters are cut to 15 so the terminator still fits in the 16-byte slot.
    EXPECT_EQ(slot(48), std::string("ABCDEFGHIJKLMNO") + '\0');
    // An empty name leaves both slots all zeros.
    write_identity_computer_name(u"");
    EXPECT_EQ(slot(32), std::string(16, '\0'));
    EXPECT_EQ(slot(48), std::string(16, '\0'));
}

} // namespace
