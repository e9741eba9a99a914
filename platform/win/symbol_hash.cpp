#include "platform/win/symbol_hash.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <string>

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

// The table's header and where its parts lie, once it is known to hold them.
class HashTable {
  public:
    HashTable(std::string_view table, std::string_view symbols, std::string_view names)
        : m_table(table), m_symbols(symbols), m_names(names),
          m_symbol_count(symbols.size() / sizeof(Symbol)) {}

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
               m_first <= m_symbol_count &&
               m_chain_at + (m_symbol_count - m_first) * 4 <= m_table.size();
    }

    bool keeps_lookups_inside() const {
        for (std::uint32_t bucket = 0; bucket < m_buckets; ++bucket) {
            const std::uint32_t start = bucket_start(bucket);
            if (start != 0 && (start < m_first || start >= m_symbol_count)) {
                return false;
            }
        }
        return m_symbol_count == m_first || (chain_entry(m_symbol_count - 1) & 1) != 0;
    }

    // Whether it finds every symbol; the name of the first it does not find
    // goes to lost (none when the name itself runs outside the names).
    bool finds_every_symbol(std::string& lost) const {
        for (std::uint64_t index = m_first; index < m_symbol_count; ++index) {
            const auto symbol = value_at<Symbol>(m_symbols, index * sizeof(Symbol));
            if (symbol.st_shndx == SHN_UNDEF) {
                continue;
            }
            std::string_view name;
            if (!name_of(index, name)) {
                return false;
            }
            if (!finds(name)) {
                lost = name;
                return false;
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
    // The dynamic linker's lookup of the name.
    bool finds(std::string_view name) const {
        const std::uint32_t hash = gnu_hash(name);
        const auto word = value_at<FilterWord>(
            m_table, 16 + std::uint64_t{(hash / filter_word_bits) & (m_filter_words - 1)} *
                              sizeof(FilterWord));
        if (((word >> (hash % filter_word_bits)) &
             (word >> ((hash >> m_shift) % filter_word_bits)) & 1) == 0) {
            return false;
        }
        const std::uint32_t start = bucket_start(hash % m_buckets);
        if (start == 0) {
            return false;
        }
        for (std::uint64_t index = start; index < m_symbol_count; ++index) {
            const std::uint32_t entry = chain_entry(index);
            std::string_view found;
            if (((entry ^ hash) >> 1) == 0 && name_of(index, found) && found == name) {
                return true;
            }
            if ((entry & 1) != 0) {
                return false;
            }
        }
        return false;
    }

    std::string_view m_table;
    std::string_view m_symbols;
    std::string_view m_names;
    std::uint64_t m_symbol_count;
    std::uint32_t m_buckets = 0;
    std::uint32_t m_first = 0;
    std::uint32_t m_filter_words = 0;
    std::uint32_t m_shift = 0;
    std::uint64_t m_buckets_at = 0;
    std::uint64_t m_chain_at = 0;
};

} // namespace

bool hash_finds_symbols(std::string_view table, std::string_view symbols, std::string_view names,
                        std::string& lost) {
    lost.clear();
    HashTable hash_table(table, symbols, names);
    return hash_table.holds_its_parts() && hash_table.keeps_lookups_inside() &&
           hash_table.finds_every_symbol(lost);
}

} // namespace platform
