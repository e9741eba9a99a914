/*
 * Resets an attribute set to its default values while keeping its four-byte stamp. JXMBLib_Open
 * and the global initialisers rely on this to reset a set without losing or changing whether it is
 * open. The fields both variants share are set by one template, then each public function adds the
 * fields of its own variant.
 */
#include "job_output/jxmb_defaults.h"

#include <cstring>

namespace {

// Clears the set but for its stamp, then writes the defaults of the fields
// that both variants share.
template <typename Set> void set_common_defaults(Set& set) {
    // The stamp is copied out before the reset and written back after it. Without this, Set{}
    // would zero the stamp and the set would read as not open.
    char magic[sizeof set.magic];
    std::memcpy(magic, set.magic, sizeof magic);
    set = Set{};
    std::memcpy(set.magic, magic, sizeof magic);

    set.name_charset = jxmb_charset_ascii;
    set.paper_source_code = jxmb_absent16;
    set.media_code_1 = jxmb_absent16;
    set.media_code_2 = 0xFFFE;
    set.print_mode = jxmb_absent16;
    set.media_flag_code = jxmb_absent16;
    set.trailer_mode = -1;
    // Date mode 1 makes the header carry the current UTC time, so the date fields below are not
    // encoded unless the mode is changed.
    set.date_mode = 1;
    set.day = 2;
    set.month = 1;
    set.year = 1970;
    set.item_1 = set.item_2 = set.item_3 = jxmb_absent16;
    set.item_7 = set.item_9 = set.item_4 = jxmb_absent16;
    set.attr_2015 = set.attr_2303 = jxmb_absent16;
}

} // namespace

// Applies the shared defaults first, then marks the M2-only fields absent or sets their starting
// values.
void JXMBLib_SetDefaults(JXMBAttrSet& set) noexcept {
    set_common_defaults(set);
    set.item_4011 = jxmb_absent32;
    set.info_00f0 = jxmb_absent16;
    set.item_list_lead = jxmb_absent16;
    set.document_charset = jxmb_charset_ascii;
    set.identity_present = jxmb_absent16;
    set.info_000d = jxmb_absent16;
    set.option_mode = jxmb_absent16;
    set.attr_2355 = jxmb_absent16;
    set.attr_275 = 1;
    set.item_400b = jxmb_absent16;
    set.item_4014 = jxmb_absent16;
}

void JXMBLib_SetDefaultsM1(JXMBAttrSetM1& set) noexcept {
    set_common_defaults(set);
    set.attr_2218 = jxmb_absent16;
    set.attr_2004 = 1;
    set.item_13 = jxmb_absent16;
    set.item_6 = jxmb_absent16;
}
