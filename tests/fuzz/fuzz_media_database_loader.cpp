// Loads arbitrary bytes as a media database file, then walks every record,
// priority entry, mode, level and extra block of the image, asks every query
// about every medium (its values, every mode and level's parameters) and
// fetches every colour table by the two-call protocol. A file either fails to
// load or gives an image that every reader walks within bounds, and a table
// fill gives 0 or the size its query gave.

#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"
#include "media_database/clip3_table_fetchers.h"
#include "tests/fuzz/fetch_twice.h"
#include "tests/support/platform/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz_tables::fetch_twice;

// The input's file, in a folder of the process's own under $TMPDIR (/tmp
// when it is unset), removed with the folder when the process ends.
const std::string& input_path() {
    // Static, so the folder is made once per process and every input overwrites the same file
    // inside it.
    static const test_support::TempFolder folder;
    // Also static, so the c_str() pointer taken in the entry point stays valid for the whole
    // process.
    static const std::string path = folder.file("media_database");
    return path;
}

// Gives false when the file cannot be opened, is written short or fails to close, and the entry
// point then skips the input. An empty input still writes an empty file, since fwrite of 0 bytes
// returns 0.
bool write_input(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(input_path().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // fclose runs even after a short write, so the handle is never leaked.
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void walk_records(MediaDatabaseImage* image) {
    const int count = clip3RecordCount(image);
    // Runs one past the last record (count + 1), so each record reader is also asked about an
    // index beyond the table. With a count of 0, record 1 is still tried.
    for (int record = 1; record <= count + 1; ++record) {
        std::uint16_t id = 0;
        std::uint32_t flags = 0;
        std::uint8_t name[64];
        std::uint16_t name_index = 19;
        clip3GetRecordField(image, record, 0, nullptr, &id, nullptr);
        clip3GetRecordField(image, record, 6, nullptr, nullptr, &flags);
        clip3GetRecordField(image, record, 46, name, &name_index, nullptr);
        std::uint32_t value = 0;
        clip3ReadPriorityField(image, record, 0, &value);
        clip3ReadPriorityField(image, record, 42, &value);
        for (unsigned mode : {1u, 2u, 4u}) {
            clip3ReadLevelMask(image, record, mode);
            for (unsigned level : {1u, 2u, 4u, 8u}) {
                std::uint16_t index = 0;
                clip3ReadLevelState(image, record, mode, level);
                clip3ReadLevelParam(image, record, mode, level, 48, &value);
                clip3ReadLevelTableIndex(image, record, mode, level, 24, &index);
            }
        }
        std::size_t table = 0;
        std::uint64_t file_offset = 0;
        // The section offset is asked for only when the medium's section table is found, using the
        // id and flags the record fields gave (0 when those reads left them unset).
        if (clip3MediumSectionTable(image, id, flags, &table)) {
            clip3MediumSectionFileOffset(image, id, table, 12, &file_offset);
        }
        // Runs after every read of the record, so those reads see the loaded values. The write
        // stays in the image for ask_database.
        clip3SetRecordField(image, record, 42, 0, 0, 4);
    }
}

using KeyedFetcher = std::uint32_t (*)(const MediaDatabaseImage*, std::uint16_t,
                                       const MediaModeKey*, std::uint8_t*, std::uint32_t) noexcept;
// Each of these is fetched by the two-call protocol under the same key in ask_level.
constexpr KeyedFetcher keyed_fetchers[] = {
    clip3GetCsc1Table,  clip3GetCsc2Table,      clip3GetOutGammaTable,
    clip3GetIndexTable, clip3GetTable12,        clip3GetEdTable,
    clip3GetTable10,    clip3GetResoParamTable, clip3GetTable7,
};

void fetch_table(KeyedFetcher fetcher, const MediaDatabaseImage* image, std::uint16_t id,
                 const MediaModeKey& key) {
    // The lambda binds the image, id and key, so fetch_twice only supplies the buffer and its
    // capacity.
    fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return fetcher(image, id, &key, out, capacity);
    });
}

// The values of one mode and level, and its tables under the print state
// the database gives; the ed and section-10 tables also under the states
// they ask for.
void ask_level(MediaDatabaseImage* image, std::uint16_t id, std::uint16_t mode,
               std::uint16_t level) {
    std::uint16_t words[6] = {};
    std::uint32_t value = 0;
    std::uint8_t bytes[13];
    // The key carries the print state the database gives for this mode and level, so each keyed
    // table is fetched first under that state.
    const MediaModeKey key = {mode, level, clip3GetModeLevelState(image, id, mode, level)};
    clip3GetPrintParams(image, id, mode, level, words);
    clip3GetLevelParam20(image, id, mode, level, words);
    clip3GetLevelParam22(image, id, mode, level);
    clip3PreprocHint(image, id, &key, &value);
    clip3Csc1Hint(image, id, &key, &value);
    for (const auto param : {clip3GetLevelParam38, clip3GetLevelParam42, clip3GetLevelParam46,
                             clip3GetLevelParam50, clip3GetLevelParam54}) {
        param(image, id, &key, &value);
    }
    for (const int selector : {0, 1, 2}) {
        clip3GetLevelTableParam(image, id, selector, &key);
    }
    clip3GetLevelEntry15(image, id, &key, &value, bytes);
    clip3GetLevelEntry16(image, id, &key, &value, bytes);
    for (const KeyedFetcher fetcher : keyed_fetchers) {
        fetch_table(fetcher, image, id, key);
    }
    // Adds states 1 and 16 only where they differ from the key's own state, so no pair is fetched
    // twice. For example, a given state of 16 adds only state 1.
    for (const std::uint16_t state : {1, 16}) {
        if (state != key.state) {
            fetch_table(clip3GetEdTable, image, id, {mode, level, state});
            fetch_table(clip3GetTable10, image, id, {mode, level, state});
        }
    }
}

void ask_queries(MediaDatabaseImage* image, std::uint16_t id) {
    std::uint16_t words[6] = {};
    std::uint32_t value = 0;
    char name[64];
    char bounded[65];
    clip3GetMediaCodes(image, id, words);
    // The unbounded name call gets a 64-byte buffer. The bounded one gets 65 bytes and is told
    // that size.
    clip3GetMediaName(image, id, "EN", name);
    clip3GetMediaNameBounded(image, id, "JA", bounded, sizeof bounded);
    clip3GetMediaFlags(image, id, &value);
    for (const int selector : {0, 1, 2}) {
        clip3GetMediaSourceMask(image, id, selector);
        clip3GetMediaValue18(image, id, selector);
        clip3GetPriorityMask(image, id, selector, &value);
    }
    clip3GetMediaValue22(image, id);
    clip3GetMediaGroup(image, id);
    clip3GetMediaValue30(image, id, words);
    fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return clip3GetTable11(image, id, out, capacity);
    });
    // Each priority is selected before the mode, level and table queries, so all of them run once
    // under priority 2 and once under priority 4. That is 2 × 4 modes × 4 levels = 32 ask_level
    // calls per medium.
    for (const std::uint32_t priority : {2u, 4u}) {
        clip3GetPriorityDefaults(image, id, priority, words);
        clip3SelectPriority(image, id, priority);
        clip3GetPriorityFlags(image, id, &value);
        clip3GetModeMask(image, id);
        for (const std::uint16_t mode : {1, 2, 3, 4}) {
            clip3GetLevelMask(image, id, mode);
            for (const std::uint16_t level : {1, 2, 4, 8}) {
                ask_level(image, id, mode, level);
            }
        }
    }
}

void ask_database(MediaDatabaseImage* image) {
    MediaDatabaseInfo info;
    std::uint32_t value = 0;
    std::uint32_t groups[20];
    clip3GetDbInfo(image, &info);
    clip3GetDbValue13(image, &value);
    fetch_twice([&](std::uint8_t* out, std::uint32_t capacity) {
        return clip3GetInGammaTable(image, out, capacity);
    });
    clip3CollectPriorityMask(image, &value);
    clip3ListMediaGroups(image, groups);
    // The count and id walk that follow see the media left by this filter.
    clip3FilterMediaByFlags(image, 16, 1);
    const std::uint16_t count = clip3CountMedia(image);
    for (std::uint16_t n = 1; n <= count; ++n) {
        std::uint16_t id = 0;
        // Queries run only for positions whose id lookup succeeds.
        if (clip3GetMediaIdAt(image, n, &id)) {
            ask_queries(image, id);
        }
    }
    // These filters and the final count are run for their bounds alone, and their results are
    // discarded.
    clip3FilterMediaByFlags(image, 8, 2);
    clip3FilterMediaByPriority(image, 4);
    clip3FilterMediaByGroup(image, 1, 2);
    clip3FilterMediaByGroup(image, 2, 1);
    clip3CountMedia(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!write_input(data, size)) {
        return 0;
    }
    const char* path = input_path().c_str();
    // A null image asks only for the size. A result of 0 means the file is refused, and every
    // image walk is skipped.
    const std::uint32_t queried = clip3LoadDatabase(path, nullptr);
    if (queried != 0) {
        std::vector<std::uint8_t> image(queried, 0);
        Clip3LoadError error = Clip3LoadError::none;
        // The fill must give exactly the queried size. A mismatch prints both sizes and the error
        // name before aborting, so the report shows the cause.
        const std::uint32_t filled = clip3LoadDatabaseEx(path, image.data(), image.size(), &error);
        if (filled != queried) {
            std::fprintf(stderr, "size query %u, fill %u (%s)\n", queried, filled,
                         clip3LoadErrorName(error));
            std::abort();
        }
        walk_records(image.data());
        ask_database(image.data());
        // The image must hold the path it was loaded from, compared by content.
        const char* stored = clip3ImagePath(image.data());
        if (std::string(stored) != path) {
            std::abort();
        }
    }
    // Runs on every input, loaded or not, so reading the header straight from the file is fuzzed
    // as well.
    MediaDatabaseInfo info{};
    clip3ReadDbInfo(path, &info);
    return 0;
}
