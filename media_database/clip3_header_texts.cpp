/*
 * Copies the header bytes at offsets 0, 9, 12, 15, 23 and 25 into info's text arrays, each by its
 * array's size. The zero separators are never written, so they end the texts only if info was
 * zeroed beforehand.
 */
#include "media_database/clip3_header_texts.h"

#include <cstring>

void clip3CopyHeaderTexts(const std::uint8_t* header, MediaDatabaseInfo* info) noexcept {
    std::memcpy(info->magic, header, sizeof info->magic);
    std::memcpy(info->format_version, header + 9, sizeof info->format_version);
    std::memcpy(info->database_version, header + 12, sizeof info->database_version);
    std::memcpy(info->text15, header + 15, sizeof info->text15);
    std::memcpy(info->text23, header + 23, sizeof info->text23);
    std::memcpy(info->text25, header + 25, sizeof info->text25);
}
