/*
 * Reads an ELF shared object held in a string through its section header table. section_of_type
 * finds a section by type, dynamic_names follows the dynamic symbol table's sh_link to its string
 * table, and the public functions turn these into byte offsets that a test can overwrite. Every
 * read goes through record_at, which checks bounds and throws std::runtime_error instead of
 * reading past the end.
 */
#include "tests/support/platform/dynamic_symbols.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <stdexcept>

namespace test_support {
namespace {

template <typename Record> Record record_at(const std::string& object, std::size_t offset) {
    // The check subtracts instead of adding, so offset plus size cannot overflow. For example, a
    // 64-byte object with offset 60 and a 16-byte record fails because 16 > 4.
    if (offset > object.size() || sizeof(Record) > object.size() - offset) {
        throw std::runtime_error("the object is shorter than its tables say");
    }
    Record record{};
    std::memcpy(&record, object.data() + offset, sizeof record);
    return record;
}

// The object's section of the type.
ElfW(Shdr) section_of_type(const std::string& object, std::uint32_t type) {
    const auto header = record_at<ElfW(Ehdr)>(object, 0);
    // The first section of the type wins, and an e_shnum of zero, as without_section_headers
    // leaves it, makes every lookup throw.
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        const auto section =
            record_at<ElfW(Shdr)>(object, header.e_shoff + index * sizeof(ElfW(Shdr)));
        if (section.sh_type == type) {
            return section;
        }
    }
    throw std::runtime_error("the object has no section of the type");
}

// The dynamic string table: the section the dynamic symbols name.
ElfW(Shdr) dynamic_names(const std::string& object) {
    const auto symbols = section_of_type(object, SHT_DYNSYM);
    const auto header = record_at<ElfW(Ehdr)>(object, 0);
    return record_at<ElfW(Shdr)>(object, header.e_shoff + symbols.sh_link * sizeof(ElfW(Shdr)));
}

} // namespace

std::size_t dynamic_symbol_index(const std::string& object, std::string_view name) {
    const auto symbols = section_of_type(object, SHT_DYNSYM);
    const auto names = dynamic_names(object);
    for (std::size_t index = 0; index < symbols.sh_size / sizeof(ElfW(Sym)); ++index) {
        const auto symbol =
            record_at<ElfW(Sym)>(object, symbols.sh_offset + index * sizeof(ElfW(Sym)));
        // Comparing name.size() + 1 bytes includes the terminating NUL, so "foo" does not match a
        // stored "foobar".
        if (object.compare(names.sh_offset + symbol.st_name, name.size() + 1,
                           std::string(name).c_str(), name.size() + 1) == 0) {
            return index;
        }
    }
    throw std::runtime_error("the object has no dynamic symbol " + std::string(name));
}

std::size_t dynamic_name_offset(const std::string& object, std::string_view name) {
    const auto names = dynamic_names(object);
    // The NUL on each side makes the match a whole name, not the head or tail of a longer one. The
    // name itself starts one byte after the leading NUL, hence found + 1.
    const std::string framed = '\0' + std::string(name) + '\0';
    const std::size_t found = object.find(framed, names.sh_offset);
    if (found == std::string::npos || found + framed.size() > names.sh_offset + names.sh_size) {
        throw std::runtime_error("the object has no dynamic name " + std::string(name));
    }
    return found + 1;
}

std::size_t dynamic_symbol_offset(const std::string& object, std::string_view name) {
    return section_of_type(object, SHT_DYNSYM).sh_offset +
           dynamic_symbol_index(object, name) * sizeof(ElfW(Sym));
}

Place hash_table_place(const std::string& object) {
    const auto table = section_of_type(object, SHT_GNU_HASH);
    return {table.sh_offset, table.sh_size};
}

Place sysv_hash_table_place(const std::string& object) {
    const auto table = section_of_type(object, SHT_HASH);
    return {table.sh_offset, table.sh_size};
}

std::size_t hash_chain_entry_offset(const std::string& object, std::string_view name) {
    const auto table = section_of_type(object, SHT_GNU_HASH);
    // The table's header: the number of buckets, the index of the first
    // hashed symbol and the number of words of the Bloom filter.
    const auto buckets = record_at<std::uint32_t>(object, table.sh_offset);
    const auto first_hashed = record_at<std::uint32_t>(object, table.sh_offset + 4);
    const auto bloom_words = record_at<std::uint32_t>(object, table.sh_offset + 8);
    const std::size_t index = dynamic_symbol_index(object, name);
    if (index < first_hashed) {
        throw std::runtime_error("the symbol " + std::string(name) + " is not hashed");
    }
    // The 16-byte header comes first, then bloom_words address-sized words, then one 32-bit word
    // per bucket, then one chain word per symbol from first_hashed. For example, with 3 buckets, 2
    // Bloom words on a 64-bit build and index 5 with first_hashed 1, the offset is table offset +
    // 16 + 16 + 12 + 16.
    return table.sh_offset + 16 + std::size_t{bloom_words} * sizeof(ElfW(Addr)) +
           std::size_t{buckets} * 4 + (index - first_hashed) * 4;
}

std::string without_section_headers(std::string object) {
    auto header = record_at<ElfW(Ehdr)>(object, 0);
    // All three fields are cleared together, so no count or index is left pointing into the old
    // table, and the lookups in this file throw on the result.
    header.e_shoff = 0;
    header.e_shnum = 0;
    header.e_shstrndx = SHN_UNDEF;
    std::memcpy(object.data(), &header, sizeof header);
    return object;
}

} // namespace test_support
