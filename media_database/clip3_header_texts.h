#pragma once

#include "media_database/clip3_image.h"

#include <cstdint>

// Copies the text fields of a 32-byte database header into info, leaving the
// zero bytes between them as they are.
void clip3CopyHeaderTexts(const std::uint8_t* header, MediaDatabaseInfo* info) noexcept;
