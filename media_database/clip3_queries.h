#pragma once

#include "media_database/clip3_image.h"

#include <cstddef>
#include <cstdint>

// Media and print-mode queries over a loaded image. Every operation takes the
// image first; 0 means failure (so a stored 0 looks like one). A query about
// a media id answers from the medium's record: the first visible record
// (status 0) with that id. The filters and the priority selection write into
// the image, and later queries see what they wrote.

// A print mode (1, 2, 4), a quality level (1, 2, 4, 8) and the print state
// that clip3GetModeLevelState gave for them.
struct MediaModeKey {
    std::uint16_t mode;
    std::uint16_t level;
    std::uint16_t state;
};

// Whole database.
int clip3GetDbInfo(const MediaDatabaseImage* image, MediaDatabaseInfo* info) noexcept;
std::uint16_t clip3CountMedia(const MediaDatabaseImage* image) noexcept;
std::uint16_t clip3GetMediaIdAt(const MediaDatabaseImage* image, std::uint16_t n,
                                std::uint16_t* id) noexcept;
std::uint16_t clip3GetDbValue13(const MediaDatabaseImage* image, std::uint32_t* value) noexcept;
// ORs the priority masks of the visible records; returns the bits set.
std::uint16_t clip3CollectPriorityMask(const MediaDatabaseImage* image,
                                       std::uint32_t* mask) noexcept;
// The distinct groups of the visible records, first appearance first, at
// most 20 and never group 0; groups may be null to count only.
std::uint16_t clip3ListMediaGroups(const MediaDatabaseImage* image, std::uint32_t* groups) noexcept;

// Filters. Rule 1 hides the records whose flags share a bit with mask (rule
// 2: share none); each call first clears its own hiding. Return the number of
// records left visible.
std::uint16_t clip3FilterMediaByFlags(MediaDatabaseImage* image, std::uint32_t mask,
                                      int rule) noexcept;
// Rule 1 hides the records of other groups; rule 2 keeps one record per media
// id, the first of the group where there is one. Its hiding is never undone.
std::uint16_t clip3FilterMediaByGroup(MediaDatabaseImage* image, std::uint32_t group,
                                      int rule) noexcept;
// Hides the records that do not offer the priority and selects it in the
// others.
std::uint16_t clip3FilterMediaByPriority(MediaDatabaseImage* image,
                                         std::uint32_t priority) noexcept;

// Priorities. clip3GetPriorityMask returns the number of priority entries
// and gives the priority mask (selector 1) or the second mask (selector 0).
std::uint16_t clip3GetPriorityMask(const MediaDatabaseImage* image, std::uint16_t id, int selector,
                                   std::uint32_t* mask) noexcept;
std::uint16_t clip3SelectPriority(MediaDatabaseImage* image, std::uint16_t id,
                                  std::uint32_t priority) noexcept;
// Default print mode and the two values after it, of the first entry whose
// key is the priority, whatever is selected.
std::uint16_t clip3GetPriorityDefaults(const MediaDatabaseImage* image, std::uint16_t id,
                                       std::uint32_t priority, std::uint16_t defaults[3]) noexcept;
std::uint16_t clip3GetPriorityFlags(const MediaDatabaseImage* image, std::uint16_t id,
                                    std::uint32_t* flags) noexcept;

// Media.
std::uint16_t clip3GetMediaCodes(const MediaDatabaseImage* image, std::uint16_t id,
                                 std::uint16_t codes[2]) noexcept;
// The medium's name in a language ("EN", "FR" ...), all 64 bytes of its slot
// copied to name. Returns the name's length, at most 64: a 64-character name
// fills name without a terminator. 65535 when the language list lacks the
// language, 0 on failure or when the medium has no name in it.
std::uint16_t clip3GetMediaName(const MediaDatabaseImage* image, std::uint16_t id,
                                const char* language, char name[64]) noexcept;
// The same, copying at most capacity - 1 characters and always a terminator:
// a buffer of 65 holds every name whole. A result of 0 or 65535 leaves the
// empty name.
std::uint16_t clip3GetMediaNameBounded(const MediaDatabaseImage* image, std::uint16_t id,
                                       const char* language, char* name,
                                       std::size_t capacity) noexcept;
std::uint16_t clip3GetMediaFlags(const MediaDatabaseImage* image, std::uint16_t id,
                                 std::uint32_t* flags) noexcept;
std::uint16_t clip3GetMediaSourceMask(const MediaDatabaseImage* image, std::uint16_t id,
                                      int selector) noexcept;
std::uint16_t clip3GetMediaValue18(const MediaDatabaseImage* image, std::uint16_t id,
                                   int selector) noexcept;
std::uint16_t clip3GetMediaValue22(const MediaDatabaseImage* image, std::uint16_t id) noexcept;
std::uint32_t clip3GetMediaGroup(const MediaDatabaseImage* image, std::uint16_t id) noexcept;
std::uint16_t clip3GetMediaValue30(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t* value) noexcept;

// Print modes and quality levels of the priority entry in force.
std::uint16_t clip3GetModeMask(const MediaDatabaseImage* image, std::uint16_t id) noexcept;
std::uint16_t clip3GetLevelMask(const MediaDatabaseImage* image, std::uint16_t id,
                                std::uint16_t mode) noexcept;
std::uint16_t clip3GetModeLevelState(const MediaDatabaseImage* image, std::uint16_t id,
                                     std::uint16_t mode, std::uint16_t level) noexcept;
// The six print parameters, first to last; those read before a failure stay
// written.
std::uint16_t clip3GetPrintParams(const MediaDatabaseImage* image, std::uint16_t id,
                                  std::uint16_t mode, std::uint16_t level,
                                  std::uint16_t params[6]) noexcept;

// Values of one mode and level.
std::uint16_t clip3GetLevelParam20(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t mode, std::uint16_t level,
                                   std::uint16_t* value) noexcept;
std::uint16_t clip3GetLevelParam22(const MediaDatabaseImage* image, std::uint16_t id,
                                   std::uint16_t mode, std::uint16_t level) noexcept;
std::uint16_t clip3PreprocHint(const MediaDatabaseImage* image, std::uint16_t id,
                               const MediaModeKey* key, std::uint32_t* hint) noexcept;
std::uint16_t clip3Csc1Hint(const MediaDatabaseImage* image, std::uint16_t id,
                            const MediaModeKey* key, std::uint32_t* hint) noexcept;
std::uint16_t clip3GetLevelParam38(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept;
std::uint16_t clip3GetLevelParam42(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept;
std::uint16_t clip3GetLevelParam46(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept;
std::uint16_t clip3GetLevelParam50(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept;
std::uint16_t clip3GetLevelParam54(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* value) noexcept;
// Level-table value at offset 16 (selector 1) or 18 (selector 2).
std::uint16_t clip3GetLevelTableParam(const MediaDatabaseImage* image, std::uint16_t id,
                                      int selector, const MediaModeKey* key) noexcept;

// Entry of the level entry list (section 15 or 16, the medium's extra
// block's when it has one) that the key's mode and level name: its value is
// the result, its second value and 13 bytes go to the outputs.
std::uint32_t clip3GetLevelEntry15(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* second,
                                   std::uint8_t bytes[13]) noexcept;
std::uint32_t clip3GetLevelEntry16(const MediaDatabaseImage* image, std::uint16_t id,
                                   const MediaModeKey* key, std::uint32_t* second,
                                   std::uint8_t bytes[13]) noexcept;
