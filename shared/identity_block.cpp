/*
 * Keeps the identity block as one global array whose identifier is fixed at start-up. Only its two
 * name slots are rewritten, from a converted computer name.
 */
#include "shared/identity_block.h"

#include "platform/code_page.h"
#include "platform/windows_types.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kNameSlotSize = 16;
constexpr std::size_t kFirstNameSlot = 32;
constexpr std::size_t kSecondNameSlot = 48;

} // namespace

std::array<std::uint8_t, kIdentityBlockSize> g_identity_block = {
    'B', 'R', 'E', 'V', 'I', 'K', '-', 'R', 'S', 'T', 'D', 'V', '-', '1', '2', '3',
};

void write_identity_computer_name(std::u16string_view computer_name) {
    char slot[kNameSlotSize] = {};
    // A 20-character name keeps its first 15 characters; the conversion writes at most 15 bytes,
    // so the 16th byte stays zero as the terminator.
    const std::u16string_view kept = computer_name.substr(0, kNameSlotSize - 1);
    // 1252 gives one byte per character, at most one per surrogate pair.
    if (!kept.empty() &&
        WideCharToMultiByte(1252, 0, kept.data(), static_cast<int>(kept.size()), slot,
                            kNameSlotSize - 1, nullptr, nullptr) == 0 &&
        GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
        // Other conversion failures do not throw and fall through to the copies.
        throw std::bad_alloc();
    }
    std::copy(std::begin(slot), std::end(slot), g_identity_block.begin() + kFirstNameSlot);
    std::copy(std::begin(slot), std::end(slot), g_identity_block.begin() + kSecondNameSlot);
}
