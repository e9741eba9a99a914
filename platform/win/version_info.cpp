/*
 * Answers version-resource calls for every file that exists with a small block built from
 * process-wide settings: a marker, a count of translations, then the translations.
 * GetFileVersionInfoSizeW gives the block's size, and GetFileVersionInfoW writes the block into
 * the caller's buffer. VerQueryValueW recognises the block by its marker and hands back a pointer
 * into it for the translation value. Tests can change the translations or make the size or query
 * calls fail, and reset_version_info puts back the defaults.
 */
#include "platform/win/version_info.h"

#include <cstring>
#include <span>
#include <string_view>

#include "platform/win/files.h"

namespace {

// The stand-in's block: a marker, the number of translations, the translations.
constexpr DWORD block_marker = 0x464E4956;

// What every file carries unless a test sets other translations.
constexpr platform::VersionTranslation us_english_unicode[] = {{0x0409, 0x04B0}};

// Made without memory, so that the first call, which makes it, cannot fail.
struct VersionSettings {
    // Used only when translations_set is true; an empty vector set by a test gives a block with no
    // translations.
    std::vector<platform::VersionTranslation> translations;
    bool translations_set = false;
    bool missing = false;
    bool query_fails = false;
};

VersionSettings& settings() {
    static VersionSettings instance;
    return instance;
}

std::span<const platform::VersionTranslation> translations() {
    if (settings().translations_set) {
        return settings().translations;
    }
    return us_english_unicode;
}

// Two DWORDs plus 4 bytes for each translation, so the single default translation gives a 12-byte
// block.
DWORD block_size() {
    return static_cast<DWORD>(2 * sizeof(DWORD) +
                              translations().size() * sizeof(platform::VersionTranslation));
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle) noexcept {
    // The handle is always set to 0, and GetFileVersionInfoW ignores it.
    if (handle != nullptr) {
        *handle = 0;
    }
    if (settings().missing || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return block_size();
}

BOOL GetFileVersionInfoW(LPCWSTR path, DWORD, DWORD size, void* data) noexcept {
    // Calling the size function again makes a missing file or the missing setting fail here too;
    // every failure here reports ERROR_INSUFFICIENT_BUFFER, replacing the error the size call set.
    if (data == nullptr || GetFileVersionInfoSizeW(path, nullptr) == 0 || size < block_size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The count and the size check both use the current translations, so a block is never written
    // larger than the size just checked.
    const auto count = static_cast<DWORD>(translations().size());
    auto* bytes = static_cast<BYTE*>(data);
    std::memcpy(bytes, &block_marker, sizeof block_marker);
    std::memcpy(bytes + sizeof(DWORD), &count, sizeof count);
    std::memcpy(bytes + 2 * sizeof(DWORD), translations().data(),
                count * sizeof(platform::VersionTranslation));
    return TRUE;
}

BOOL VerQueryValueW(const void* block, LPCWSTR sub_block, void** buffer, UINT* length) noexcept {
    DWORD marker = 0;
    DWORD count = 0;
    // A null block leaves the marker at 0, which fails the marker comparison below.
    if (block != nullptr) {
        std::memcpy(&marker, block, sizeof marker);
        std::memcpy(&count, static_cast<const BYTE*>(block) + sizeof(DWORD), sizeof count);
    }
    // Only the exact text \VarFileInfo\Translation is known; any other sub-block fails without
    // setting an error.
    if (settings().query_fails || marker != block_marker || sub_block == nullptr ||
        std::u16string_view(sub_block) != u"\\VarFileInfo\\Translation" || buffer == nullptr ||
        length == nullptr) {
        return FALSE;
    }
    *buffer = const_cast<BYTE*>(static_cast<const BYTE*>(block) + 2 * sizeof(DWORD));
    *length = static_cast<UINT>(count * sizeof(platform::VersionTranslation));
    // The pointer aims into the caller's block, so it is valid only as long as that block is; the
    // length is in bytes, 4 for each translation.
    return TRUE;
}

namespace platform {

void set_version_translations(std::vector<VersionTranslation> translations) {
    settings().translations = std::move(translations);
    // translations_set keeps the default from coming back even when the vector set is empty.
    settings().translations_set = true;
}

void set_version_info_missing(bool missing) {
    settings().missing = missing;
}

void set_version_query_fails(bool fails) {
    settings().query_fails = fails;
}

void reset_version_info() {
    // Puts back every setting at once, including the default translation.
    settings() = VersionSettings{};
}

} // namespace platform
