#include "platform/win/dynamic_symbols.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {
namespace {

using Dynamic = ElfW(Dyn);
using Symbol = ElfW(Sym);
using FilterWord = ElfW(Addr);

// A module's dynamic symbols, their names, hash table and relocations take
// some hundred kilobytes each.
constexpr std::uint64_t largest_table = 64 << 20;
// The chain of a GNU hash table is followed this many bytes at a time.
constexpr std::uint64_t chain_block = 4096;

template <typename Value> Value value_at(const std::string& bytes, std::uint64_t offset) {
    Value value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The entries of the dynamic section that tell where the symbols are; of a
// tag given more than once, the last, which the dynamic linker keeps.
struct Entries {
    std::optional<std::uint64_t> symbols, symbol_size, names, names_size, gnu_hash, sysv_hash;
    std::optional<std::uint64_t> rela, rela_size, rela_entry, rel, rel_size, rel_entry;
    std::optional<std::uint64_t> plt, plt_size, plt_kind;

    void take(const Dynamic& entry) {
        using Field = std::optional<std::uint64_t> Entries::*;
        static constexpr struct {
            ElfW(Sxword) tag;
            Field field;
        } fields[] = {
            {DT_SYMTAB, &Entries::symbols},     {DT_SYMENT, &Entries::symbol_size},
            {DT_STRTAB, &Entries::names},       {DT_STRSZ, &Entries::names_size},
            {DT_GNU_HASH, &Entries::gnu_hash},  {DT_HASH, &Entries::sysv_hash},
            {DT_RELA, &Entries::rela},          {DT_RELASZ, &Entries::rela_size},
            {DT_RELAENT, &Entries::rela_entry}, {DT_REL, &Entries::rel},
            {DT_RELSZ, &Entries::rel_size},     {DT_RELENT, &Entries::rel_entry},
            {DT_JMPREL, &Entries::plt},         {DT_PLTRELSZ, &Entries::plt_size},
            {DT_PLTREL, &Entries::plt_kind},
        };
        for (const auto& [tag, field] : fields) {
            if (entry.d_tag == tag) {
                this->*field = entry.d_un.d_val;
            }
        }
    }
};

// The dynamic section's entries up to its DT_NULL, which must come before
// the end of the section and of the segment that maps it.
ModuleImage read_entries(const SegmentBytes& image, const ElfW(Phdr) & dynamic, Entries& entries) {
    const std::uint64_t length =
        std::min({dynamic.p_memsz, image.room_at(dynamic.p_vaddr), largest_table}) /
        sizeof(Dynamic) * sizeof(Dynamic);
    std::string bytes;
    if (const ModuleImage read = image.read(dynamic.p_vaddr, length, bytes);
        read != ModuleImage::whole) {
        return read;
    }
    for (std::uint64_t at = 0; at < bytes.size(); at += sizeof(Dynamic)) {
        const auto entry = value_at<Dynamic>(bytes, at);
        if (entry.d_tag == DT_NULL) {
            return ModuleImage::whole;
        }
        entries.take(entry);
    }
    return ModuleImage::damaged;
}

// The GNU hash table at the address, from its header to the end of the
// chain that ends last, and the number of symbols it covers: the index of
// that end and one, or the first symbol it hashes when every bucket is empty.
ModuleImage read_gnu_hash(const SegmentBytes& image, std::uint64_t address, std::string& table,
                          std::uint64_t& count, std::string& finding) {
    std::string header;
    if (const ModuleImage read = image.read(address, 16, header); read != ModuleImage::whole) {
        return read;
    }
    const auto buckets = value_at<std::uint32_t>(header, 0);
    const auto first = value_at<std::uint32_t>(header, 4);
    const auto filter_words = value_at<std::uint32_t>(header, 8);
    const std::uint64_t chain_at =
        16 + std::uint64_t{filter_words} * sizeof(FilterWord) + std::uint64_t{buckets} * 4;
    const std::uint64_t limit = std::min(image.room_at(address), largest_table);
    if (chain_at > limit) {
        finding = damaged_symbol_hash;
        return ModuleImage::damaged;
    }
    if (const ModuleImage read = image.read(address, chain_at, table); read != ModuleImage::whole) {
        return read;
    }
    std::uint32_t last = 0;
    for (std::uint32_t bucket = 0; bucket < buckets; ++bucket) {
        last = std::max(last, value_at<std::uint32_t>(table, chain_at - 4 * (buckets - bucket)));
    }
    if (last == 0) {
        count = first;
        return ModuleImage::whole;
    }
    if (last < first) {
        finding = damaged_symbol_hash;
        return ModuleImage::damaged;
    }
    std::string block;
    for (std::uint64_t index = last;;) {
        const std::uint64_t offset = chain_at + (index - first) * 4;
        const std::uint64_t length =
            offset < limit ? std::min(limit - offset, chain_block) / 4 * 4 : 0;
        if (length == 0) {
            finding = damaged_symbol_hash;
            return ModuleImage::damaged;
        }
        if (const ModuleImage read = image.read(address + offset, length, block);
            read != ModuleImage::whole) {
            return read;
        }
        for (std::uint64_t at = 0; at < block.size(); at += 4, ++index) {
            if ((value_at<std::uint32_t>(block, at) & 1) != 0) {
                count = index + 1;
                return image.read(address, chain_at + (count - first) * 4, table);
            }
        }
    }
}

// The SysV hash table at the address, and the number of symbols it covers
// (its chain's length).
ModuleImage read_sysv_hash(const SegmentBytes& image, std::uint64_t address, std::string& table,
                           std::uint64_t& count) {
    std::string header;
    if (const ModuleImage read = image.read(address, 8, header); read != ModuleImage::whole) {
        return read;
    }
    const auto buckets = value_at<std::uint32_t>(header, 0);
    count = value_at<std::uint32_t>(header, 4);
    const std::uint64_t size = 8 + (std::uint64_t{buckets} + count) * 4;
    return size <= largest_table ? image.read(address, size, table) : ModuleImage::damaged;
}

// The index of the symbol a relocation's info names.
std::uint64_t symbol_index(std::uint64_t info) {
    return __ELF_NATIVE_CLASS == 64 ? ELF64_R_SYM(info) : ELF32_R_SYM(info);
}

// Raises count to one more than the highest symbol index of the relocation
// table at the address, of the size and of entries of the entry size, which
// must be this machine's when it is given.
template <typename Relocation>
ModuleImage count_relocated(const SegmentBytes& image, const std::optional<std::uint64_t>& address,
                            const std::optional<std::uint64_t>& size,
                            const std::optional<std::uint64_t>& entry_size, std::uint64_t& count) {
    if (!address) {
        return ModuleImage::whole;
    }
    if ((entry_size && *entry_size != sizeof(Relocation)) || size.value_or(0) > largest_table) {
        return ModuleImage::damaged;
    }
    std::string bytes;
    if (const ModuleImage read = image.read(*address, size.value_or(0), bytes);
        read != ModuleImage::whole) {
        return read;
    }
    for (std::uint64_t at = 0; at + sizeof(Relocation) <= bytes.size(); at += sizeof(Relocation)) {
        count = std::max<std::uint64_t>(
            count, symbol_index(value_at<Relocation>(bytes, at).r_info) + std::uint64_t{1});
    }
    return ModuleImage::whole;
}

ModuleImage count_relocated_symbols(const SegmentBytes& image, const Entries& entries,
                                    std::uint64_t& count) {
    const std::optional<std::uint64_t> plt_entry =
        entries.plt_kind == DT_RELA  ? std::optional<std::uint64_t>(sizeof(ElfW(Rela)))
        : entries.plt_kind == DT_REL ? std::optional<std::uint64_t>(sizeof(ElfW(Rel)))
                                     : std::nullopt;
    if (entries.plt && !plt_entry) {
        return ModuleImage::damaged;
    }
    ModuleImage counted = count_relocated<ElfW(Rela)>(image, entries.rela, entries.rela_size,
                                                      entries.rela_entry, count);
    if (counted == ModuleImage::whole) {
        counted = count_relocated<ElfW(Rel)>(image, entries.rel, entries.rel_size,
                                             entries.rel_entry, count);
    }
    if (counted == ModuleImage::whole) {
        counted = entries.plt_kind == DT_RELA
                      ? count_relocated<ElfW(Rela)>(image, entries.plt, entries.plt_size, plt_entry,
                                                    count)
                      : count_relocated<ElfW(Rel)>(image, entries.plt, entries.plt_size, plt_entry,
                                                   count);
    }
    return counted;
}

} // namespace

ModuleImage read_dynamic_symbols(const SegmentBytes& image, const std::vector<ElfW(Phdr)>& segments,
                                 DynamicSymbols& tables, std::string& finding) {
    const auto dynamic =
        std::find_if(segments.rbegin(), segments.rend(),
                     [](const ElfW(Phdr) & segment) { return segment.p_type == PT_DYNAMIC; });
    if (dynamic == segments.rend()) {
        return ModuleImage::whole;
    }
    Entries entries;
    if (const ModuleImage read = read_entries(image, *dynamic, entries);
        read != ModuleImage::whole) {
        return read;
    }
    if (!entries.gnu_hash && !entries.sysv_hash) {
        return ModuleImage::whole;
    }
    if (!entries.symbols || !entries.names || !entries.names_size ||
        (entries.symbol_size && *entries.symbol_size != sizeof(Symbol)) ||
        *entries.names_size > largest_table) {
        return ModuleImage::damaged;
    }
    std::uint64_t count = 0;
    const ModuleImage hashed =
        entries.gnu_hash ? read_gnu_hash(image, *entries.gnu_hash, tables.hash, count, finding)
                         : read_sysv_hash(image, *entries.sysv_hash, tables.hash, count);
    if (hashed != ModuleImage::whole) {
        return hashed;
    }
    tables.hash_style = entries.gnu_hash ? SymbolHash::gnu : SymbolHash::sysv;
    if (const ModuleImage counted = count_relocated_symbols(image, entries, count);
        counted != ModuleImage::whole) {
        return counted;
    }
    if (count > largest_table / sizeof(Symbol)) {
        return ModuleImage::damaged;
    }
    if (const ModuleImage read =
            image.read(*entries.symbols, count * sizeof(Symbol), tables.symbols);
        read != ModuleImage::whole) {
        return read;
    }
    return image.read(*entries.names, *entries.names_size, tables.names);
}

} // namespace platform
