#pragma once

// The tables by which the dynamic linker finds a module's symbols, read as
// it reads them: the dynamic section at the address its program header
// (PT_DYNAMIC) gives, and the symbol table (DT_SYMTAB), its names
// (DT_STRTAB, DT_STRSZ bytes) and the hash table (DT_GNU_HASH, else DT_HASH)
// at the addresses its entries give, each where a loadable segment maps it
// from the file. The section table is not read: a module without one, or
// with one that no longer tells the truth, is read as the linker reads it.
#include <cstdint>
#include <elf.h>
#include <link.h>
#include <string>
#include <vector>

#include "platform/win/module_image_check.h"
#include "platform/win/segment_bytes.h"

namespace platform {

enum class SymbolHash {
    none, // the module has no hash table: the linker finds none of its symbols
    gnu,  // DT_GNU_HASH, which the linker takes when the module has both
    sysv, // DT_HASH alone
};

struct DynamicSymbols {
    SymbolHash hash_style = SymbolHash::none;
    // The hash table, to the end of its chains.
    std::string hash;
    // The symbol table's entries: as many as the hash table covers, or more
    // where a relocation names a later one.
    std::string symbols;
    // The table of their names.
    std::string names;
};

// Reads the tables of the module whose program headers are the segments.
// whole with the tables (none without a hash table, or without a dynamic
// section, which the dynamic linker refuses itself); damaged when the
// dynamic section has no end (DT_NULL) in its segment or lacks the symbol
// and string tables a hash table needs, when a table or a relocation table
// (whose symbols count) does not lie in the file part of one loadable
// segment, or an entry size is not this machine's; damaged with the finding
// "is not a whole module (its symbol hash table is damaged)" when the hash
// table's chains cannot be followed to their end; unreadable when the file
// cannot be read. Throws std::bad_alloc.
ModuleImage read_dynamic_symbols(const SegmentBytes& image, const std::vector<ElfW(Phdr)>& segments,
                                 DynamicSymbols& tables, std::string& finding);

// The finding of a hash table that is not whole.
inline constexpr const char* damaged_symbol_hash =
    "is not a whole module (its symbol hash table is damaged)";

} // namespace platform
