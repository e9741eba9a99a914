/*
 * Turns host configuration choices into plain values: a paper source number, a pointer into the
 * capability entry's resolutions, and a whole dots-per-inch value.
 */
#include "shared/plot_choices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

std::int32_t media_source_number(std::u16string_view source_name) noexcept {
    constexpr std::array<std::u16string_view, 4> sources = {u"P0", u"P1", u"P2", u"P3"};
    const auto found = std::find(sources.begin(), sources.end(), source_name);
    // The returned number is the name's position, so "P2" gives 2; an unknown name and "P0" both
    // give 0.
    return found == sources.end() ? 0 : static_cast<std::int32_t>(found - sources.begin());
}

const HT_Resolution* chosen_resolution(const HT_ResColorMem_Capabilities& entries,
                                       const HT_ResColorMem_Configuration& chosen) noexcept {
    const HT_ResColorMem_Entry* entry = entries.get_entry(chosen.get_selected_entry());
    const int index = chosen.get_selected_resolution();
    // The negative test comes before the size_t cast, which would otherwise turn -1 into a huge
    // index.
    if (entry == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= entry->resolutions.size()) {
        return nullptr;
    }
    return &entry->resolutions[static_cast<std::size_t>(index)];
}

std::optional<std::int32_t> whole_dots_per_inch(const HT_Resolution& resolution) noexcept {
    // Checked in double before converting; not a number fails both tests.
    const double whole = std::trunc(static_cast<double>(resolution.x));
    // For example, 600.9 gives 600, while 3e9 is above the 32-bit maximum and gives none.
    if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
          whole <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(whole);
}
