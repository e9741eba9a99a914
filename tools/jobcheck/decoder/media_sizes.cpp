/*
 * Finds a paper size by exact keyword with a linear scan of the table, returning a pointer into
 * the table or null.
 */
#include "tools/jobcheck/decoder/media_sizes.h"

#include <algorithm>

namespace jobcheck {

const MediaSize* find_media_size(std::string_view keyword) {
    const std::span<const MediaSize> sizes = media_sizes();
    const auto found = std::find_if(sizes.begin(), sizes.end(),
                                    [&](const MediaSize& size) { return size.keyword == keyword; });
    return found != sizes.end() ? &*found : nullptr;
}

} // namespace jobcheck
