/*
 * Fills the job attribute set of a page and puts the machine's computer name into the shared
 * identity block. Names are converted to code page 1252 into fixed, zero-ended fields. Option
 * settings are row indexes that option_code turns into codes; a row outside its table leaves the
 * field untouched. fill_job_attributes copies g_identity_block as it stands, so the set carries
 * the computer name only if write_computer_name_into_identity_block ran before it.
 */
#include "device/job_attributes.h"

#include "platform/code_page.h"
#include "platform/win/computer_name.h"
#include "shared/identity_block.h"
#include "shared/language_tables.h"
#include "shared/model_table.h"
#include "shared/table_lookup.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>

namespace {

// Room for the 15 characters of a computer name and its terminator.
constexpr DWORD kComputerNameRoom = MAX_COMPUTERNAME_LENGTH + 1;

// Writes the text in code page 1252 into a text field, ended by a zero byte.
void put_text(char (&field)[jxmb_text_field_size], std::u16string_view first,
              std::u16string_view second = {}) {
    // The field is cleared first, so every byte the conversion does not write stays zero,
    // including the one that ends the text.
    std::fill(std::begin(field), std::end(field), '\0');
    int used = 0;
    for (const std::u16string_view part : {first, second}) {
        // One byte is kept back for the terminator, and used counts the bytes already written, so
        // the second part starts right after the first. For example, a 40-byte field with a
        // 30-byte first part leaves room for 9.
        const int room = static_cast<int>(jxmb_text_field_size) - 1 - used;
        if (part.empty() || room <= 0) {
            continue;
        }
        // One byte per character (a surrogate pair takes one '?'); a part
        // that does not fit whole is cut to the room.
        const std::u16string_view kept = part.substr(0, static_cast<std::size_t>(room));
        const int converted =
            WideCharToMultiByte(1252, 0, kept.data(), static_cast<int>(kept.size()), field + used,
                                room, nullptr, nullptr);
        // A conversion that fails for any other reason adds nothing, and that part is simply left
        // out.
        if (converted == 0 && GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
            throw std::bad_alloc();
        }
        used += converted;
    }
}

// Sources 2 and 3 share one code, and any value outside 0..3 is sent as jxmb_absent16.
std::uint16_t paper_source_code(std::int32_t media_source) {
    switch (media_source) {
    case 0:
        return 201;
    case 1:
        return 101;
    case 2:
    case 3:
        return 20;
    default:
        return jxmb_absent16;
    }
}

// The code of a row as a 16-bit value; the field keeps its value when the row
// lies outside the table.
void put_code(std::uint16_t& field, std::span<const OptionRow> table, std::int32_t row) {
    if (const std::optional<std::int32_t> code = option_code(table, row)) {
        field = static_cast<std::uint16_t>(*code);
    }
}

} // namespace

void write_computer_name_into_identity_block() {
    char16_t name[kComputerNameRoom] = {};
    DWORD size = kComputerNameRoom;
    // On success, size holds the name's length without its terminator, so the view excludes the
    // terminator.
    if (GetComputerNameW(name, &size)) {
        write_identity_computer_name(std::u16string_view(name, size));
    } else if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
        throw std::bad_alloc();
    } else {
        write_identity_computer_name({});
    }
}

void fill_job_attributes(JXMBAttrSet& set, const Job_Attribute_Settings& settings,
                         const LanguageTables& tables) {
    set.item_4011 = kJobItem4011;
    set.info_00f0 = 1;
    set.item_list_lead = 2;
    set.item_count = 0;
    set.name_charset = jxmb_charset_ascii;

    const std::optional<ModelRow> row = model_row(settings.device_id);
    const std::u16string_view model = row ? row->model_name : u"";
    put_text(set.job_name, model);
    // The suffix is added only after a non-empty model name, so an unknown model never gets "
    // owner" on its own.
    put_text(set.owner_name, model, model.empty() ? u"" : u" owner");
    put_text(set.document_name, model);

    set.identity_present = 1;
    std::copy(g_identity_block.begin(), g_identity_block.end(), std::begin(set.identity_block));

    set.paper_source_code = paper_source_code(settings.media_source);
    set.media_code_1 = settings.media_code_1;
    set.media_code_2 = settings.media_code_2;
    set.print_mode = static_cast<std::uint16_t>(
        settings.clip_print_method == 4 ? 3 : settings.clip_print_method);
    set.option_mode = static_cast<std::uint16_t>(settings.option_mode);
    set.media_flag_code = settings.media_flag != 0 ? 2 : 1;
    set.trailer_mode = 2;
    set.attr_275 = 1;

    put_code(set.item_1, tables.DryPageTable, settings.dry_page);
    put_code(set.item_2, tables.DryScanTable, settings.dry_scan);
    put_code(set.item_3, tables.SaftyLeadTable, settings.safty_lead);
    put_code(set.item_9, tables.CutSpeedTable, settings.cut_speed);
    put_code(set.item_4, tables.OnOffTable, settings.paper_head_edge);
}
