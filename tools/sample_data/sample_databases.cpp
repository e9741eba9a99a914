/*
 * Builds the media_db_builder::Database of each sample model from the fixed kMedia table. media_of
 * takes the first five, seven or nine common media by model, then the last two entries.
 * sample_record turns each medium into a record, with names converted from UTF-8 to each
 * language's code page. sample_database fills the main section set and adds one ExtraBlock per
 * medium flagged for one. Their table sections hold containers from sample_tables, compressed for
 * slots 3, 4 and 14. built_sample_database keeps each built file in a static map, so it is built
 * once per process.
 */
#include "tools/sample_data/sample_databases.h"

#include "tools/sample_data/sample_tables.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <new>
#include <stdexcept>

namespace sample_data {

using namespace media_db_builder;

namespace {

// Language order of the sample databases' language list.
constexpr const char* kLanguages[] = {"EN", "FR", "ES", "IT", "JA", "SC", "KO"};
// The 8-bit code page of each language's names.
constexpr const char* kCodePages[] = {"CP1252", "CP1252", "CP1252", "CP1252",
                                      "CP932",  "CP936",  "CP949"};

// How a medium is fed, as paper-source availability bits: a roll in the
// printers' roll units (0x0001 and 0x0100), cut sheets in their sheet feeds
// (0x0002 and 0x1000), so that every model's paper sources list some media.
constexpr std::uint16_t kRoll = 0x0101;
constexpr std::uint16_t kCutSheet = 0x1002;

// Priority keys, used both as a PriorityEntry's key and as bits of a record's priority masks;
// being distinct bits lets kLineText | kImage be 6.
constexpr std::uint32_t kLineText = 2;
constexpr std::uint32_t kImage = 4;

struct Medium {
    std::uint16_t id;
    const char* names[7]; // UTF-8, in kLanguages order
    bool photo;           // offers print mode 4 and quality level 8
    // Gives the medium its own ExtraBlock of sections in sample_database and sets flag 8 of its
    // record.
    bool extra_block;
    // Sets flag 16 of the medium's record.
    bool not_offered;
    std::uint16_t feeds; // kRoll, kCutSheet or both
};

// Order matters: media_of takes a prefix of the first kCommonMedia entries, so a larger model's
// media include a smaller one's, and it finds 250 and 195 at kCommonMedia and kCommonMedia + 1. A
// record's code1 and table11 entry come from its position in the model's list, not from its place
// here.
const Medium kMedia[] = {
    {101,
     {"Plain Paper", "Papier ordinaire", "Papel normal", "Carta comune", "普通紙", "普通纸",
      "일반 용지"},
     false,
     false,
     false,
     kRoll | kCutSheet},
    {102,
     {"Bond Paper", "Papier bond", "Papel bond", "Carta bond", "ボンド紙", "证券纸", "본드 용지"},
     false,
     false,
     false,
     kRoll},
    {103,
     {"Coated Paper", "Papier couché", "Papel estucado", "Carta patinata", "コート紙", "涂层纸",
      "코팅 용지"},
     false,
     false,
     false,
     kRoll | kCutSheet},
    {104,
     {"Heavyweight Coated Paper", "Papier couché fort grammage", "Papel estucado grueso",
      "Carta patinata pesante", "厚手コート紙", "厚涂层纸", "두꺼운 코팅 용지"},
     true,
     true,
     false,
     kRoll | kCutSheet},
    {105,
     {"Photo Glossy Paper", "Papier photo brillant", "Papel fotográfico brillante",
      "Carta fotografica lucida", "写真用光沢紙", "光面相纸", "광택 인화지"},
     true,
     true,
     false,
     kRoll | kCutSheet},
    {106,
     {"Tracing Paper", "Papier calque", "Papel de calco", "Carta da lucido", "トレーシングペーパー",
      "描图纸", "트레이싱 용지"},
     false,
     false,
     false,
     kRoll},
    {107,
     {"Matte Film", "Film mat", "Película mate", "Pellicola opaca", "マットフィルム", "亚光胶片",
      "무광 필름"},
     false,
     true,
     false,
     kRoll},
    {108,
     {"Backlit Film", "Film rétroéclairé", "Película retroiluminada", "Pellicola retroilluminata",
      "バックライトフィルム", "背光胶片", "백라이트 필름"},
     true,
     false,
     false,
     kRoll},
    {109,
     {"Canvas", "Toile", "Lienzo", "Tela", "キャンバス", "画布", "캔버스"},
     true,
     false,
     false,
     kRoll},
    // An id the drivers' own media name tables do not know, so that the lists
    // show the database's name for it.
    {250,
     {"Engineering Film", "Film technique", "Película técnica", "Pellicola tecnica",
      "技術用フィルム", "工程胶片", "엔지니어링 필름"},
     false,
     false,
     false,
     kRoll | kCutSheet},
    {195,
     {"Head Cleaning Sheet", "Feuille de nettoyage", "Hoja de limpieza", "Foglio di pulizia",
      "クリーニングシート", "清洁纸", "클리닝 시트"},
     false,
     false,
     true,
     kCutSheet},
};

// Converts in one iconv call, so a character the code page cannot hold makes the call fail and
// throws rather than being dropped.
std::string to_code_page(const std::string& utf8, const char* code_page) {
    iconv_t converter = iconv_open(code_page, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // The converter's set-up ran out of memory: no code page is missing.
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        throw std::runtime_error(std::string("no converter to ") + code_page);
    }
    // iconv takes non-const input pointers, so it works on a copy of the name.
    std::string in = utf8;
    std::string out(4 * in.size() + 4, '\0');
    char* in_cursor = in.data();
    std::size_t in_left = in.size();
    char* out_cursor = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_cursor, &in_left, &out_cursor, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("cannot convert the name " + utf8);
    }
    // out_left is what iconv left unused; for example "Canvas" (6 bytes) gets a 28-byte buffer,
    // leaves 22, and is cut to 6.
    out.resize(out.size() - out_left);
    return out;
}

// The count of common media at the head of kMedia; medium 250 and the maintenance sheet 195 follow
// them.
constexpr std::size_t kCommonMedia = 9;

// How many of the common media each model offers: the larger models know
// more. Every model also offers the medium of the unknown id and the
// maintenance sheet, the last two of kMedia.
std::size_t common_media_count(int model) {
    // Any other model throws, which sample_database_file_name also relies on as its check.
    switch (model) {
    case 2100:
        return 5;
    case 2200:
        return 7;
    case 2300:
        return kCommonMedia;
    }
    throw std::invalid_argument("model must be 2100, 2200 or 2300");
}

// For example, model 2100 gives 101 to 105, then 250 and 195: seven media, which also sets section
// 11's entry count to 7.
std::vector<const Medium*> media_of(int model) {
    const std::size_t common = common_media_count(model);
    std::vector<const Medium*> media;
    for (std::size_t i = 0; i < common; ++i) {
        media.push_back(&kMedia[i]);
    }
    media.push_back(&kMedia[kCommonMedia]);
    media.push_back(&kMedia[kCommonMedia + 1]);
    return media;
}

// Quality levels as mask bits; kLevels[q] in a level mask selects block.levels[q], so level 8 is
// index 3.
const std::uint16_t kLevels[] = {1, 2, 4, 8};

// Each *_entry is a 1-based entry of a section add_tables fills, within sample_table_entry_count:
// resoparam 1 or 2, ed and outgamma 1 to 4 by level index, csc1 and csc2 2 for photo media. For
// level_index 2 (quality 4), print_params is {2, mode, 1, key, 0, 0}, resoparam_entry 2, ed_entry
// 3 and print_state 1.
LevelFields sample_level(const Medium& medium, std::uint32_t key, unsigned mode,
                         std::size_t level_index, SampleTables tables) {
    LevelFields level;
    const unsigned quality = kLevels[level_index];
    level.print_params = {static_cast<std::uint16_t>(quality == 1 ? 1 : 2),
                          static_cast<std::uint16_t>(mode),
                          static_cast<std::uint16_t>(quality >= 8   ? 2
                                                     : quality >= 4 ? 1
                                                                    : 0),
                          static_cast<std::uint16_t>(key),
                          0,
                          0};
    level.resoparam_entry = quality == 1 ? 1 : 2;
    level.ed_entry = static_cast<std::uint16_t>(level_index + 1);
    level.table10_entry = 1;
    // Photo media convert at 14-bit precision; the pass-through tables keep
    // every hint 0, so that nothing but the tables could change a colour.
    const std::uint32_t hint = medium.photo && tables == SampleTables::plausible ? 4 : 0;
    level.preproc_hint = hint;
    level.csc1_hint = hint;
    level.print_state = quality == 8 ? 16 : 1;
    level.level_list15_entry = 1;
    level.level_list16_entry = 1;
    level.csc1_entry = medium.photo ? 2 : 1;
    level.csc2_entry = medium.photo ? 2 : 1;
    level.outgamma_entry = static_cast<std::uint16_t>(level_index + 1);
    level.index_entry = 1;
    level.table12_entry = 1;
    return level;
}

// Only modes set in mode_mask get a block, and only levels in level_mask get fields. Plain paper
// gets modes 1 and 2 with levels 1, 2 and 4. Photo media also get mode 4 and level 8.
PriorityEntry sample_entry(const Medium& medium, std::uint32_t key, SampleTables tables) {
    PriorityEntry entry;
    entry.key = key;
    // Line drawing and text prints in colour, monochrome, CAD colour and
    // black ink; image in colour and monochrome, photo media from the
    // second quality table.
    entry.flags = key == kLineText ? 1 | 2 | 8 | 16 : 1 | 2 | (medium.photo ? 0x100 : 0);
    entry.mode_mask = medium.photo ? 1 | 2 | 4 : 1 | 2;
    entry.default_mode = 2;
    entry.table7_entries = {1, 1, 1};
    for (unsigned mode : {1u, 2u, 4u}) {
        if ((entry.mode_mask & mode) == 0) {
            continue;
        }
        ModeFields& block = entry.mode(mode);
        block.level_mask = medium.photo ? 1 | 2 | 4 | 8 : 1 | 2 | 4;
        for (std::size_t q = 0; q < 4; ++q) {
            if ((block.level_mask & kLevels[q]) != 0) {
                block.levels[q] = sample_level(medium, key, mode, q, tables);
            }
        }
    }
    return entry;
}

// medium_index is the position in the model's list, so code1 and table11_entry run 1, 2 and so on
// per model, and table11_entry stays within section 11's one entry per medium. code2 is 0x100 plus
// the id, 0x165 for 101. Flags are 8 for 104, 105 and 107, and 16 for 195.
MediaRecord sample_record(const Medium& medium, std::size_t medium_index, SampleTables tables) {
    MediaRecord record;
    record.id = medium.id;
    record.code1 = static_cast<std::uint8_t>(medium_index + 1);
    record.code2 = static_cast<std::uint16_t>(0x100 + medium.id);
    record.flags = (medium.extra_block ? 8u : 0u) | (medium.not_offered ? 16u : 0u);
    record.source_mask = medium.feeds;
    record.table11_entry = static_cast<std::uint16_t>(medium_index + 1);
    record.group = medium.photo ? 2 : 1;
    record.priority_mask = kLineText | kImage;
    record.second_priority_mask = kLineText | kImage;
    record.selected_priority = kLineText;
    // Each name goes through its language's code page from kCodePages; one name that does not
    // convert aborts the whole database with an exception.
    for (std::size_t language = 0; language < std::size(kLanguages); ++language) {
        record.names[language] = to_code_page(medium.names[language], kCodePages[language]);
    }
    record.entries = {sample_entry(medium, kLineText, tables),
                      sample_entry(medium, kImage, tables)};
    return record;
}

// The large colour tables (csc1, csc2 and ingamma) are stored compressed,
// the others plain.
TableEntry sample_entry_of(int slot, std::vector<std::uint8_t> container) {
    // Slots 3, 4 and 14 are stored compressed, every other slot plain.
    const bool compressed = slot == 3 || slot == 4 || slot == 14;
    return compressed ? TableEntry::packed(container) : TableEntry::plain(std::move(container));
}

// Sections 3 to 12 get entries 1 up to sample_table_entry_count, each container varied by model,
// slot, entry and owner (0 for the main set, the medium id for a block). Entries are appended, so
// a second call on the same set doubles them. Section 14 is filled only when with_ingamma is true.
void add_tables(SectionSet& sections, int model, int media, int owner, bool with_ingamma,
                SampleTables tables) {
    for (int slot = 3; slot <= 12; ++slot) {
        TableSection& section = sections.tables[slot];
        for (int e = 1; e <= sample_table_entry_count(slot, media); ++e) {
            section.entries.push_back(
                sample_entry_of(slot, sample_table_container(model, slot, e, owner, tables)));
        }
    }
    if (with_ingamma) {
        sections.tables[14].entries.push_back(
            sample_entry_of(14, sample_table_container(model, 14, 1, owner, tables)));
    }
}

// The entry is reused, so list 16 keeps the second value of list 15. For medium 104, base 0x1568
// gives list 15 {0x1569, 0x156A} and list 16 {0x1578, 0x156A}.
void add_level_lists(SectionSet& sections, std::uint32_t base) {
    LevelListEntry entry;
    entry.value = base + 1;
    entry.second = base + 2;
    sections.level_list15 = {entry};
    entry.value = base + 0x10;
    sections.level_list16 = {entry};
}

// Same order as the names in each Medium, so record.names[i] is in sections.languages[i].
void set_languages(SectionSet& sections) {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
        sections.languages[i] = kLanguages[i];
    }
}

} // namespace

std::string sample_database_file_name(int model) {
    // Called only for its check, so an unknown model throws before a name is made.
    common_media_count(model);
    return "LXDB" + std::to_string(model) + ".CIP";
}

// Builds on first request and keeps the result for the process; the returned reference stays valid
// because std::map does not move its elements when others are inserted.
const BuiltDatabase& built_sample_database(int model) {
    static std::map<int, BuiltDatabase> built;
    auto found = built.find(model);
    if (found == built.end()) {
        found = built.emplace(model, build_database(sample_database(model))).first;
    }
    return found->second;
}

Database sample_database(int model, SampleTables tables) {
    const std::vector<const Medium*> media = media_of(model);
    const int medium_count = static_cast<int>(media.size());
    Database database;
    // The third byte is the model's hundreds digit: 2300 / 100 is 23, 23 % 10 is 3, giving '3'.
    database.header_bytes5 = {'T', 'K', static_cast<std::uint8_t>('0' + model / 100 % 10), '0'};
    database.database_version = "2.3";
    database.text15 = "20240301";
    database.text23 = "WW";
    database.text25 = "R12";
    database.main.db_value13 = static_cast<std::uint32_t>(model);
    set_languages(database.main);
    add_level_lists(database.main, 0x1500);
    // The main set is the only one with ingamma (section 14); medium_count sizes section 11 here
    // and in every block.
    add_tables(database.main, model, medium_count, 0, true, tables);

    // Records follow media_of order. A flagged medium's block gets its own languages, level lists
    // based on 0x1500 plus its id, and tables owned by its id.
    for (std::size_t i = 0; i < media.size(); ++i) {
        const Medium& medium = *media[i];
        database.records.push_back(sample_record(medium, i, tables));
        if (medium.extra_block) {
            ExtraBlock block;
            block.media_id = medium.id;
            set_languages(block.sections);
            add_level_lists(block.sections, 0x1500 + medium.id);
            add_tables(block.sections, model, medium_count, medium.id, false, tables);
            database.blocks.push_back(block);
        }
    }
    return database;
}

} // namespace sample_data
