/*
 * Lists a medium for a model and paper source when its availability mask shares a bit with the
 * fixed mask of that pair. A source outside 0 to 3, or a model other than 0, 1 or 2, lists
 * nothing.
 */
#include "ui/paper_source_rule.h"

namespace {

// By paper source 0 to 3: for models 0 and 1, and for model 2.
constexpr std::uint16_t kModels01Masks[4] = {0x0F00, 0x000F, 0x3080, 0x0010};
constexpr std::uint16_t kModel2Masks[4] = {0x0F00, 0x3080, 0, 0};

} // namespace

bool paper_source_offers(std::int32_t device_id, std::int32_t media_source,
                         std::uint16_t source_mask) noexcept {
    if (media_source < 0 || media_source > 3) {
        return false;
    }
    const std::uint16_t* masks = nullptr;
    if (device_id == 0 || device_id == 1) {
        masks = kModels01Masks;
    } else if (device_id == 2) {
        masks = kModel2Masks;
    } else {
        return false;
    }
    return (masks[media_source] & source_mask) != 0;
}
