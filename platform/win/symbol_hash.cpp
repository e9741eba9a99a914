#include "platform/win/symbol_hash.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <string>
#include <vector>

namespace platform {
namespace {

using Symbol = ElfW(Sym);
using FilterWord = ElfW(Addr);
constexpr std::uint32_t filter_word_bits = 8 * sizeof(FilterWord);

template <typename Value> Value value_at(std::string_view bytes, std::uint64_t offset) {
    Value value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::uint32_t gnu_hash(std::string_view name) {
    std::uint32_t hash = 5381;
    for (const char c : name) {
        hash = hash * 33 + static_cast<unsigned char>(c);
    }
    return hash;
}

std::uint32_t sysv_hash(std::string_view name) {
    std::uint32_t hash = 0;
    for (const char c : name) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        const std::uint32_t high = hash & 0xf0000000u;
        hash ^= high >> 24;
        hash &= ~high;
    }
    return hash;
}

// The dynamic symbols and the names they point into.
class SymbolTable {
  public:
    SymbolTable(std::string_view symbols, std::string_view names)
        : m_symbols(symbols), m_names(names), m_count(symbols.size() / sizeof(Symbol)) {}

    std::uint64_t count() const { return m_count; }
    bool defined(std::uint64_t index) const {
        return value_at<Symbol>(m_symbols, index * sizeof(Symbol)).st_shndx != SHN_UNDEF;
    }
    // The name of the symbol at the index; false when it runs outside the
    // names.
    bool name_of(std::uint64_t index, std::string_view& name) const {
        const std::uint64_t at = value_at<Symbol>(m_symbols, index * sizeof(Symbol)).st_name;
        const std::size_t end =
            at < m_names.size() ? m_names.find('\0', at) : std::string_view::npos;
        if (end == std::string_view::npos) {
            return false;
        }
        name = m_names.substr(at, end - at);
        return true;
    }

  private:
    std::string_view m_symbols;
    std::string_view m_names;
    std::uint64_t m_count;
};

// The GNU table's header and where its parts lie, once it is known to hold
// them. Its chain holds the hashed symbols in the order of their buckets,
// each bucket's run ended by an entry whose lowest bit is set.
class GnuHashTable {
  public:
    GnuHashTable(std::string_view table, const SymbolTable& symbols)
        : m_table(table), m_symbols(symbols) {}

    bool holds_its_parts() {
        if (m_table.size() < 16) {
            return false;
        }
        m_buckets = value_at<std::uint32_t>(m_table, 0);
        m_first = value_at<std::uint32_t>(m_table, 4);
        m_filter_words = value_at<std::uint32_t>(m_table, 8);
        m_shift = value_at<std::uint32_t>(m_table, 12);
        m_buckets_at = 16 + std::uint64_t{m_filter_words} * sizeof(FilterWord);
        m_chain_at = m_buckets_at + std::uint64_t{m_buckets} * 4;
        return m_buckets != 0 && m_filter_words != 0 &&
               (m_filter_words & (m_filter_words - 1)) == 0 && m_shift < 32 &&
               m_first <= m_symbols.count() &&
               m_chain_at + (m_symbols.count() - m_first) * 4 <= m_table.size();
    }

    bool keeps_lookups_inside() const {
        for (std::uint32_t bucket = 0; bucket < m_buckets; ++bucket) {
            const std::uint32_t start = bucket_start(bucket);
            if (start != 0 && (start < m_first || start >= m_symbols.count())) {
                return false;
            }
        }
        return m_symbols.count() == m_first || (chain_entry(m_symbols.count() - 1) & 1) != 0;
    }

    bool finds_every_symbol(std::string& lost) const {
        // The first index of the run the symbol at the index is in.
        std::uint64_t run_from = m_first;
        for (std::uint64_t index = m_first; index < m_symbols.count(); ++index) {
            if (m_symbols.defined(index)) {
                std::string_view name;
                if (!m_symbols.name_of(index, name)) {
                    return false;
                }
                if (!finds(name, index, run_from)) {
                    lost = name;
                    return false;
                }
            }
            if ((chain_entry(index) & 1) != 0) {
                run_from = index + 1;
            }
        }
        return true;
    }

  private:
    std::uint32_t bucket_start(std::uint32_t bucket) const {
        return value_at<std::uint32_t>(m_table, m_buckets_at + std::uint64_t{bucket} * 4);
    }
    std::uint32_t chain_entry(std::uint64_t index) const {
        return value_at<std::uint32_t>(m_table, m_chain_at + (index - m_first) * 4);
    }
    // Whether the dynamic linker's lookup of the name comes to the symbol at
    // the index, in the run from run_from: the name's Bloom filter bits set,
    // its bucket starting the lookup in that run at or before the index
    // (the lookup goes along the run to its end), and the symbol's chain
    // entry holding the name's hash.
    bool finds(std::string_view name, std::uint64_t index, std::uint64_t run_from) const {
        const std::uint32_t hash = gnu_hash(name);
        const auto word = value_at<FilterWord>(
            m_table, 16 + std::uint64_t{(hash / filter_word_bits) & (m_filter_words - 1)} *
                              sizeof(FilterWord));
        if (((word >> (hash % filter_word_bits)) &
             (word >> ((hash >> m_shift) % filter_word_bits)) & 1) == 0) {
            return false;
        }
        const std::uint32_t start = bucket_start(hash % m_buckets);
        return start != 0 && start >= run_from && start <= index &&
               ((chain_entry(index) ^ hash) >> 1) == 0;
    }

    std::string_view m_table;
    const SymbolTable& m_symbols;
    std::uint32_t m_buckets = 0;
    std::uint32_t m_first = 0;
    std::uint32_t m_filter_words = 0;
    std::uint32_t m_shift = 0;
    std::uint64_t m_buckets_at = 0;
    std::uint64_t m_chain_at = 0;
};

// The SysV table: a number of buckets, a chain entry for each symbol, the
// buckets, then the chain. A lookup starts at the symbol its bucket names
// and goes on to the symbol each chain entry names, until index 0.
class SysvHashTable {
  public:
    SysvHashTable(std::string_view table, const SymbolTable& symbols)
        : m_table(table), m_symbols(symbols) {}

    bool holds_its_parts() {
        if (m_table.size() < 8) {
            return false;
        }
        m_buckets = value_at<std::uint32_t>(m_table, 0);
        m_chain_length = value_at<std::uint32_t>(m_table, 4);
        return m_buckets != 0 && m_chain_length == m_symbols.count() &&
               8 + (std::uint64_t{m_buckets} + m_chain_length) * 4 <= m_table.size();
    }

    // Follows each bucket's chain, noting for each symbol the bucket whose
    // chain reaches it: a chain that leads outside the symbols, back into
    // itself or into another chain is not whole.
    bool keeps_lookups_inside() {
        for (std::uint64_t index = 0; index < m_chain_length; ++index) {
            if (chain_entry(index) >= m_chain_length) {
                return false;
            }
        }
        m_reached_from.assign(m_chain_length, 0);
        for (std::uint32_t bucket = 0; bucket < m_buckets; ++bucket) {
            for (std::uint32_t index = bucket_start(bucket); index != 0;
                 index = chain_entry(index)) {
                if (index >= m_chain_length || m_reached_from[index] != 0) {
                    return false;
                }
                m_reached_from[index] = bucket + 1;
            }
        }
        return true;
    }

    bool finds_every_symbol(std::string& lost) const {
        for (std::uint64_t index = 1; index < m_chain_length; ++index) {
            if (!m_symbols.defined(index)) {
                continue;
            }
            std::string_view name;
            if (!m_symbols.name_of(index, name)) {
                return false;
            }
            if (m_reached_from[index] != sysv_hash(name) % m_buckets + 1) {
                lost = name;
                return false;
            }
        }
        return true;
    }

  private:
    std::uint32_t bucket_start(std::uint32_t bucket) const {
        return value_at<std::uint32_t>(m_table, 8 + std::uint64_t{bucket} * 4);
    }
    std::uint32_t chain_entry(std::uint64_t index) const {
        return value_at<std::uint32_t>(m_table, 8 + (std::uint64_t{m_buckets} + index) * 4);
    }

    std::string_view m_table;
    const SymbolTable& m_symbols;
    std::uint32_t m_buckets = 0;
    std::uint32_t m_chain_length = 0;
    // One more than the bucket whose chain reaches each symbol; 0 for none.
    std::vector<std::uint64_t> m_reached_from;
};

template <typename Table>
bool finds_symbols(std::string_view table, std::string_view symbols, std::string_view names,
                   std::string& lost) {
    lost.clear();
    const SymbolTable symbol_table(symbols, names);
    Table hash_table(table, symbol_table);
    return hash_table.holds_its_parts() && hash_table.keeps_lookups_inside() &&
           hash_table.finds_every_symbol(lost);
}

} // namespace

bool gnu_hash_finds_symbols(std::string_view table, std::string_view symbols,
                            std::string_view names, std::string& lost) {
    return finds_symbols<GnuHashTable>(table, symbols, names, lost);
}

bool sysv_hash_finds_symbols(std::string_view table, std::string_view symbols,
                             std::string_view names, std::string& lost) {
    return finds_symbols<SysvHashTable>(table, symbols, names, lost);
}

} // namespace platform
