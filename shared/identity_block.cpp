#include "shared/identity_block.h"

#include "platform/code_page.h"

#include <algorithm>

namespace {

constexpr std::size_t kNameSlotSize = 16;
constexpr std::size_t kFirstNameSlot = 32;
constexpr std::size_t kSecondNameSlot = 48;

} // namespace

std::array<std::uint8_t, kIdentityBlockSize> g_identity_block = {
    'B', 'R', 'E', 'V', 'I', 'K', '-', 'R', 'S', 'T', 'D', 'V', '-', '1', '2', '3',
};

void write_identity_computer_name(std::u16string_view computer_name) noexcept {
    char slot[kNameSlotSize] = {};
    const std::u16string_view kept = computer_name.substr(0, kNameSlotSize - 1);
    if (!kept.empty()) {
        // 1252 gives one byte per character, at most one per surrogate pair.
        WideCharToMultiByte(1252, 0, kept.data(), static_cast<int>(kept.size()), slot,
                            kNameSlotSize - 1, nullptr, nullptr);
    }
    std::copy(std::begin(slot), std::end(slot), g_identity_block.begin() + kFirstNameSlot);
    std::copy(std::begin(slot), std::end(slot), g_identity_block.begin() + kSecondNameSlot);
}
