// Reads every entry of an arbitrary table section: the input's first byte is
// the section's entry count, its second the csc1 entry number of the one
// medium, the rest the bytes of section 3. Each entry is queried for its size
// and, when that is modest, filled into a buffer of exactly that size.

#include "media_database/clip3_loader.h"
#include "media_database/clip3_sections.h"
#include "media_database/clip3_table_fetchers.h"
#include "media_database/clip3_table_reader.h"
#include "tests/fuzz/fetch_twice.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/format_writers/media_database/media_db_builder.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz_tables::fetch_twice;

using namespace media_db_builder;

// The database's file, in a folder of the process's own under $TMPDIR (/tmp
// when it is unset), removed with the folder when the process ends.
const std::string& input_path() {
    static const test_support::TempFolder folder;
    static const std::string path = folder.file("media_database.CIP");
    return path;
}

// A database with one medium and an empty section 3, built once; each input
// is spliced in as section 3.
const BuiltDatabase& template_database() {
    static const BuiltDatabase built = [] {
        PriorityEntry entry;
        entry.mode_mask = 1;
        entry.mode(1).level_mask = 1;
        MediaRecord medium;
        medium.id = 1;
        medium.entries = {entry};
        Database database;
        database.records = {medium};
        return build_database(database);
    }();
    return built;
}

bool write_database(const std::uint8_t* data, std::size_t size) {
    BuiltDatabase built = template_database();
    const std::uint64_t csc1_entry = built.record_offsets[0] + level_tables_offset(0, 1, 1) + 12;
    built.patch_u16(csc1_entry, data[1]);
    built.bytes.insert(built.bytes.begin() + static_cast<std::ptrdiff_t>(built.section_offset[3]),
                       data + 2, data + size);
    built.set_slot(3, static_cast<std::int16_t>(data[0] % 40),
                   static_cast<std::uint32_t>(size - 2));
    return built.write(input_path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || !write_database(data, size)) {
        return 0;
    }
    const char* path = input_path().c_str();
    const std::uint32_t image_size = clip3LoadDatabase(path, nullptr);
    if (image_size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> image(image_size, 0);
    if (clip3LoadDatabase(path, image.data()) != image_size) {
        std::abort();
    }
    const std::uint8_t* table = clip3MainSectionTable(image.data());
    const std::uint64_t offset = clip3SectionFileOffset(table, 3, 32, 1);
    const int count = clip3SlotCount(table, 3);
    for (int entry = 0; entry <= count + 1; ++entry) {
        fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
            return clip3ReadTable(image.data(), offset, clip3SlotSize(table, 3), count, entry, out,
                                  capacity);
        });
    }
    const MediaModeKey key{1, 1, 1};
    fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return clip3GetCsc1Table(image.data(), 1, &key, out, capacity);
    });
    return 0;
}
