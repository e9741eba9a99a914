/*
 * Reads one entry of a table section straight from the database file named by the image's path.
 * find_entry steps over the section's length words to the entry, bounded by the section end and
 * the file size. clip3ReadTable then reports the entry's size or, given room, copies it out,
 * unpacking a compressed entry with clip3LzDecode.
 */
#include "media_database/clip3_table_reader.h"

#include "media_database/clip3_bytes.h"
#include "media_database/clip3_file.h"
#include "media_database/clip3_lz_decode.h"
#include "media_database/clip3_sections.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace {

// The top bit of a length word marks a compressed entry; the other 31 bits are its stored length.
constexpr std::uint32_t compressed_bit = 0x80000000u;
constexpr std::uint64_t length_word_size = 4;
constexpr std::uint64_t section_leading_size = 4;
// A compressed entry starts with its u32 unpacked size and a u16 the reader
// skips; the code follows.
constexpr std::uint64_t compressed_head_size = 6;

struct EntryPlace {
    std::uint64_t data_offset = 0;
    std::uint32_t length = 0;
    bool compressed = false;
};

// Walks the length words up to the wanted entry, one read per entry, keeping
// every step inside the section and the file.
bool find_entry(const Clip3File& file, std::uint64_t section_offset, std::uint64_t limit,
                int entry_number, EntryPlace& place) {
    // Example: in a section at 1000 whose entry 1 has length 10, the word is at 1004, the data at
    // 1008 to 1017, and entry 2's word at 1018.
    std::uint64_t position = section_offset + section_leading_size;
    for (int entry = 1;; ++entry) {
        std::uint8_t word[length_word_size];
        // The first test keeps limit - position from wrapping.
        if (position > limit || limit - position < length_word_size ||
            !file.read_at(position, word, sizeof word)) {
            return false;
        }
        const std::uint32_t length_word = clip3_bytes::read_u32(word);
        const std::uint32_t length = length_word & ~compressed_bit;
        position += length_word_size;
        if (limit - position < length) {
            return false;
        }
        if (entry == entry_number) {
            place = {position, length, (length_word & compressed_bit) != 0};
            return true;
        }
        position += length;
    }
}

bool read_unpacked_size(const Clip3File& file, const EntryPlace& place, std::uint32_t& size) {
    std::uint8_t head[4];
    if (place.length < compressed_head_size ||
        !file.read_at(place.data_offset, head, sizeof head)) {
        return false;
    }
    size = clip3_bytes::read_u32(head);
    // Capped so no caller sizes a buffer past clip3_max_unpacked_table.
    return size <= clip3_max_unpacked_table;
}

bool read_compressed(const Clip3File& file, const EntryPlace& place, std::uint8_t* output,
                     std::uint32_t unpacked_size) {
    const std::uint32_t code_size = place.length - compressed_head_size;
    // nothrow new lets a failed allocation report ENOMEM through errno instead of throwing.
    const std::unique_ptr<std::uint8_t[]> code(new (std::nothrow) std::uint8_t[code_size]);
    if (code == nullptr) {
        errno = ENOMEM;
        return false;
    }
    if (!file.read_at(place.data_offset + compressed_head_size, code.get(), code_size)) {
        return false;
    }
    return clip3LzDecode(code.get(), code_size, output, unpacked_size) == 1;
}

} // namespace

std::uint32_t clip3ReadTable(const MediaDatabaseImage* image, std::uint64_t section_offset,
                             std::uint32_t section_size, int entry_count, int entry_number,
                             std::uint8_t* output, std::uint32_t capacity) noexcept {
    if (image == nullptr || entry_number < 1 || entry_number > entry_count) {
        return 0;
    }
    const Clip3File file(clip3ImagePath(image));
    if (!file.is_open()) {
        return 0;
    }
    // The nearer of the section's end and the file's end.
    const std::uint64_t limit = std::min(section_offset + section_size, file.size());
    EntryPlace place;
    if (!find_entry(file, section_offset, limit, entry_number, place)) {
        return 0;
    }
    std::uint32_t size = place.length;
    if (place.compressed && !read_unpacked_size(file, place, size)) {
        return 0;
    }
    // A size query and an empty entry both return without touching output.
    if (output == nullptr || size == 0) {
        return size;
    }
    // A table that has grown since the size query fails here, before any byte is written.
    if (size > capacity) {
        return 0;
    }
    const bool read = place.compressed ? read_compressed(file, place, output, size)
                                       : file.read_at(place.data_offset, output, size);
    return read ? size : 0;
}
