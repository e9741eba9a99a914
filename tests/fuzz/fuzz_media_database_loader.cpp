// Loads arbitrary bytes as a media database file, then walks every record,
// priority entry, mode, level and extra block of the image and asks every
// query about every medium. A file either
// fails to load or gives an image that every reader walks within bounds.

#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "media_database/clip3_record_body.h"
#include "media_database/clip3_records.h"
#include "media_database/clip3_sections.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& input_path() {
    static const std::string path = "/tmp/fuzz_media_database_" + std::to_string(::getpid());
    return path;
}

bool write_input(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(input_path().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void walk_records(MediaDatabaseImage* image) {
    const int count = clip3RecordCount(image);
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
        if (clip3MediumSectionTable(image, id, flags, &table)) {
            clip3MediumSectionFileOffset(image, id, table, 12, &file_offset);
        }
        clip3SetRecordField(image, record, 42, 0, 0, 4);
    }
}

void ask_queries(MediaDatabaseImage* image, std::uint16_t id) {
    std::uint16_t words[6] = {};
    std::uint32_t value = 0;
    char name[64];
    char bounded[65];
    std::uint8_t bytes[13];
    clip3GetMediaCodes(image, id, words);
    clip3GetMediaName(image, id, "EN", name);
    clip3GetMediaNameBounded(image, id, "JA", bounded, sizeof bounded);
    clip3GetMediaFlags(image, id, &value);
    clip3GetMediaSourceMask(image, id, 1);
    clip3GetMediaValue30(image, id, words);
    clip3GetPriorityMask(image, id, 1, &value);
    clip3GetPriorityDefaults(image, id, 4, words);
    for (const std::uint32_t priority : {2u, 4u}) {
        clip3SelectPriority(image, id, priority);
        clip3GetPriorityFlags(image, id, &value);
        clip3GetModeMask(image, id);
        for (const std::uint16_t mode : {1, 2, 4}) {
            clip3GetLevelMask(image, id, mode);
            for (const std::uint16_t level : {1, 2, 4, 8}) {
                const MediaModeKey key = {mode, level,
                                          clip3GetModeLevelState(image, id, mode, level)};
                clip3GetPrintParams(image, id, mode, level, words);
                clip3PreprocHint(image, id, &key, &value);
                clip3Csc1Hint(image, id, &key, &value);
                clip3GetLevelParam54(image, id, &key, &value);
                clip3GetLevelTableParam(image, id, 2, &key);
                clip3GetLevelEntry15(image, id, &key, &value, bytes);
                clip3GetLevelEntry16(image, id, &key, &value, bytes);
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
    clip3CollectPriorityMask(image, &value);
    clip3ListMediaGroups(image, groups);
    clip3FilterMediaByFlags(image, 16, 1);
    const std::uint16_t count = clip3CountMedia(image);
    for (std::uint16_t n = 1; n <= count; ++n) {
        std::uint16_t id = 0;
        if (clip3GetMediaIdAt(image, n, &id)) {
            ask_queries(image, id);
        }
    }
    clip3FilterMediaByPriority(image, 4);
    clip3FilterMediaByGroup(image, 1, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!write_input(data, size)) {
        return 0;
    }
    const char* path = input_path().c_str();
    const std::uint32_t queried = clip3LoadDatabase(path, nullptr);
    if (queried != 0) {
        std::vector<std::uint8_t> image(queried, 0);
        Clip3LoadError error = Clip3LoadError::none;
        const std::uint32_t filled = clip3LoadDatabaseEx(path, image.data(), image.size(), &error);
        if (filled != queried) {
            std::fprintf(stderr, "size query %u, fill %u (%s)\n", queried, filled,
                         clip3LoadErrorName(error));
            std::abort();
        }
        walk_records(image.data());
        ask_database(image.data());
        const char* stored = clip3ImagePath(image.data());
        if (std::string(stored) != path) {
            std::abort();
        }
    }
    MediaDatabaseInfo info{};
    clip3ReadDbInfo(path, &info);
    return 0;
}
