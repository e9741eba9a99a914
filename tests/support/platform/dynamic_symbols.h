#pragma once

// Where a built shared object of this machine holds the names and the hash
// table of its dynamic symbols, found through its section table, so that a
// test can damage a copy of it as a bad copy or a hostile hand would.
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// The offset in the object's bytes of the name in its dynamic string table.
// Throws when the object has no such name.
std::size_t dynamic_name_offset(const std::string& object, std::string_view name);

// The offset in the object's bytes of the entry (an ElfW(Sym)) of its
// dynamic symbol table for the symbol of the name. Throws when it has none.
std::size_t dynamic_symbol_offset(const std::string& object, std::string_view name);

// Where in the object's bytes its GNU hash table lies. Its header holds four
// 32-bit numbers: of buckets, of the first symbol it hashes, of Bloom filter
// words and the filter's second shift; its chain, an entry for each symbol
// from that first one, ends it. Throws when it has none.
struct Place {
    std::size_t offset;
    std::size_t size;
};
Place hash_table_place(const std::string& object);

// Where in the object's bytes its SysV hash table lies: the numbers of its
// buckets and of its chain entries (one for each dynamic symbol), 32 bits
// each, its buckets and its chain. Throws when it has none.
Place sysv_hash_table_place(const std::string& object);

// The index of the object's dynamic symbol of the name. Throws when it has
// none.
std::size_t dynamic_symbol_index(const std::string& object, std::string_view name);

// The object's bytes with its section header table gone from its ELF header,
// as an object linked without one has it (the table's bytes stay).
std::string without_section_headers(std::string object);

// The offset in the object's bytes of the 32-bit entry of its GNU hash
// table's chain that holds the hash of the exported symbol of the name (the
// dynamic linker finds the symbol only where that entry holds its hash).
// Throws when the object has no such table or symbol.
std::size_t hash_chain_entry_offset(const std::string& object, std::string_view name);

} // namespace test_support
