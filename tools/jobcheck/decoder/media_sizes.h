#pragma once

#include <span>
#include <string_view>

namespace jobcheck {

// A paper size that a job's header names by its keyword, in whole
// millimetres as the language builds list it.
struct MediaSize {
    std::string_view keyword;
    int width_mm;
    int height_mm;
};

// Every size of resources/builds/media_sizes.tsv, the table the language
// builds' description files are made from; the build generates this list
// from that file.
std::span<const MediaSize> media_sizes();

// The size of the keyword; null for a keyword the table does not hold.
const MediaSize* find_media_size(std::string_view keyword);

} // namespace jobcheck
