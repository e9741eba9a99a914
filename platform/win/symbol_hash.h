#pragma once

// Whether a module's symbol hash table finds every symbol it is to hold. The
// dynamic linker finds a module's symbols only through that table (the GNU
// one, or the SysV one of a module that has no other), and trusts it: a
// table changed by a byte loses symbols, and then the module's references to
// its own symbols of vague linkage (virtual tables, type information), which
// count as weak, are bound to address zero without a word, and a symbol
// looked up by its name is missing; the module fails long after its load. A
// bucket or chain that leads outside the table makes the linker read past it
// at some later lookup of any name, and a SysV chain that leads back into
// itself makes that lookup go on for ever.
//
// Each check takes the table's bytes, the dynamic symbols it covers (as many
// entries of this machine's class as the table and the module's relocations
// name) and the table of their names, and costs time in proportion to their
// size whatever their contents. The name of the first symbol the table does
// not find goes to lost; nothing when the table itself is not whole.
#include <string>
#include <string_view>

namespace platform {

// True when the GNU hash table over the symbols is whole:
// - it has a bucket, a Bloom filter of a power of two words, a second
//   filter shift below 32, and room for its buckets and a chain entry of
//   each symbol from the first it hashes to the last;
// - each bucket is empty or names a hashed symbol, and the last chain entry
//   ends a chain, so that every lookup stays inside the table;
// - every defined symbol it hashes is found through it as the dynamic
//   linker looks it up: its Bloom filter bits set, and its name reached
//   along the chain of its bucket, at an entry that holds its hash.
bool gnu_hash_finds_symbols(std::string_view table, std::string_view symbols,
                            std::string_view names, std::string& lost);

// True when the SysV hash table over the symbols is whole:
// - it has a bucket and a chain entry of each symbol, and no more;
// - each bucket and chain entry names a symbol, and the chains are apart and
//   each ends (at index 0), so that every lookup stays inside the table and
//   comes to an end;
// - every defined symbol is found through it as the dynamic linker looks it
//   up: on the chain of the bucket of its name's hash.
bool sysv_hash_finds_symbols(std::string_view table, std::string_view symbols,
                             std::string_view names, std::string& lost);

} // namespace platform
