/*
 * Typed readers for one field of a medium's record. Each call finds the record for media_id; a
 * result of 0 means it was not found. It then passes a single out-pointer to clip3GetRecordField
 * with the others null, so the pointer that is set picks the width read.
 */
#include "media_database/clip3_medium.h"

#include "media_database/clip3_records.h"

bool clip3ReadMediumByte(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint8_t* value) noexcept {
    const int record = clip3FindMediumRecord(image, media_id);
    // Short-circuits, so value is left untouched when the medium is absent.
    return record != 0 && clip3GetRecordField(image, record, field, value, nullptr, nullptr);
}

bool clip3ReadMediumWord(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint16_t* value) noexcept {
    const int record = clip3FindMediumRecord(image, media_id);
    return record != 0 && clip3GetRecordField(image, record, field, nullptr, value, nullptr);
}

bool clip3ReadMediumLong(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint32_t* value) noexcept {
    const int record = clip3FindMediumRecord(image, media_id);
    return record != 0 && clip3GetRecordField(image, record, field, nullptr, nullptr, value);
}

bool clip3DecodeMedium(const MediaDatabaseImage* image, std::uint16_t media_id,
                       Clip3RecordBody* body) noexcept {
    const int record = clip3FindMediumRecord(image, media_id);
    // Decoding the whole record is left to the body's own decode method.
    return record != 0 && body->decode(image, record);
}
