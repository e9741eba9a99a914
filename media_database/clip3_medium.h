#pragma once

#include "media_database/clip3_image.h"
#include "media_database/clip3_record_body.h"

#include <cstddef>
#include <cstdint>

// Reads from the medium's record: the first visible record with the media
// id. Each gives false when the image is null or the medium has no record.

bool clip3ReadMediumByte(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint8_t* value) noexcept;
bool clip3ReadMediumWord(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint16_t* value) noexcept;
bool clip3ReadMediumLong(const MediaDatabaseImage* image, std::uint16_t media_id, std::size_t field,
                         std::uint32_t* value) noexcept;

// Decodes the medium's record whole.
bool clip3DecodeMedium(const MediaDatabaseImage* image, std::uint16_t media_id,
                       Clip3RecordBody* body) noexcept;
