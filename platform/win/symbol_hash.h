#pragma once

// Whether a module's GNU hash table finds every symbol it is to hold. The
// dynamic linker finds a module's symbols only through that table, and
// trusts it: a table changed by a byte loses symbols, and then the module's
// references to its own symbols of vague linkage (virtual tables, type
// information), which count as weak, are bound to address zero without a
// word, and a symbol looked up by its name is missing; the module fails long
// after its load. A bucket or chain that leads outside the table makes the
// linker read past it at some later lookup of any name.
#include <string>
#include <string_view>

namespace platform {

// True when the table (the bytes of a SHT_GNU_HASH section of this
// machine's class) over the dynamic symbols (the bytes of the SHT_DYNSYM
// section it links to) and their names (the string table that one links
// to) is whole:
// - it has a bucket, a Bloom filter of a power of two words, a second
//   filter shift below 32, and room for its buckets and a chain entry of
//   each symbol from the first it hashes to the last;
// - each bucket is empty or names a hashed symbol, and the last chain entry
//   ends a chain, so that every lookup stays inside the table;
// - every defined symbol it hashes is found through it as the dynamic
//   linker looks it up: its Bloom filter bits set, and its name reached
//   along the chain of its bucket, at an entry that holds its hash.
// The name of the first symbol it does not find goes to lost; nothing when
// the table itself is not whole.
bool hash_finds_symbols(std::string_view table, std::string_view symbols, std::string_view names,
                        std::string& lost);

} // namespace platform
