#include "platform/win/module_image_check.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <limits>
#include <link.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win/descriptor_shortages.h"
#include "platform/win/dynamic_symbols.h"
#include "platform/win/positioned_read.h"
#include "platform/win/regular_file.h"
#include "platform/win/segment_bytes.h"
#include "platform/win/segment_layout.h"
#include "platform/win/symbol_hash.h"

namespace platform {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

constexpr unsigned char native_class = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char native_data =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// The names of a module's sections take a few hundred bytes.
constexpr std::uint64_t largest_name_table = 1 << 20;

// True when the length bytes from offset lie inside a file of the size,
// without a sum that could wrap.
bool lies_inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// True when the table of count entries of the size from offset lies inside
// the file.
bool table_lies_inside(std::uint64_t offset, std::uint64_t count, std::uint64_t entry_size,
                       std::uint64_t size) {
    std::uint64_t length = 0;
    return !__builtin_mul_overflow(count, entry_size, &length) && lies_inside(offset, length, size);
}

// The machine this code runs on, as the header of its own loaded image names
// it; EM_NONE when that cannot be told.
ElfW(Half) native_machine() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&check_module_image), &info) == 0 ||
        info.dli_fbase == nullptr) {
        return EM_NONE;
    }
    const auto* own = static_cast<const Header*>(info.dli_fbase);
    return std::memcmp(own->e_ident, ELFMAG, SELFMAG) == 0 ? own->e_machine : EM_NONE;
}

ModuleImage image_of(Read read) {
    return read == Read::failed ? ModuleImage::unreadable : ModuleImage::damaged;
}

bool header_is_sane(const Header& header) {
    const ElfW(Half) machine = native_machine();
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == native_class && header.e_ident[EI_DATA] == native_data &&
           header.e_ident[EI_VERSION] == EV_CURRENT && header.e_version == EV_CURRENT &&
           header.e_type == ET_DYN && (machine == EM_NONE || header.e_machine == machine) &&
           header.e_ehsize == sizeof(Header) && header.e_phentsize == sizeof(ProgramHeader) &&
           header.e_phnum != 0 &&
           (header.e_shnum == 0 || header.e_shentsize == sizeof(SectionHeader));
}

// The number of entries of the section header table, which must lie inside
// the file: none at all, or its entries. With more than SHN_LORESERVE
// sections, e_shnum is 0 and the first entry's sh_size holds their number.
ModuleImage count_sections(int descriptor, const Header& header, std::uint64_t size,
                           std::uint64_t& count) {
    count = 0;
    if (header.e_shoff == 0) {
        return header.e_shnum == 0 ? ModuleImage::whole : ModuleImage::damaged;
    }
    count = header.e_shnum;
    if (count == 0) {
        if (header.e_shentsize != sizeof(SectionHeader) ||
            !table_lies_inside(header.e_shoff, 1, sizeof(SectionHeader), size)) {
            return ModuleImage::damaged;
        }
        SectionHeader first{};
        if (const Read read = read_at(descriptor, &first, sizeof first, header.e_shoff);
            read != Read::whole) {
            return image_of(read);
        }
        count = first.sh_size;
    }
    return table_lies_inside(header.e_shoff, count, sizeof(SectionHeader), size)
               ? ModuleImage::whole
               : ModuleImage::damaged;
}

ModuleImage read_program_headers(int descriptor, const Header& header, std::uint64_t size,
                                 std::vector<ProgramHeader>& segments) {
    if (!table_lies_inside(header.e_phoff, header.e_phnum, sizeof(ProgramHeader), size)) {
        return ModuleImage::damaged;
    }
    segments.resize(header.e_phnum);
    if (const Read read = read_at(descriptor, segments.data(),
                                  segments.size() * sizeof(ProgramHeader), header.e_phoff);
        read != Read::whole) {
        return image_of(read);
    }
    for (const ProgramHeader& segment : segments) {
        if (!lies_inside(segment.p_offset, segment.p_filesz, size)) {
            return ModuleImage::damaged;
        }
    }
    return ModuleImage::whole;
}

// The name at the offset of the table's name table; empty when it runs past
// the table's end.
std::string name_at(const std::string& names, std::uint64_t offset) {
    if (offset >= names.size()) {
        return {};
    }
    const std::size_t end = names.find('\0', offset);
    return end == std::string::npos ? std::string() : names.substr(offset, end - offset);
}

// The section header table, which lies inside the file, with the names of
// its name table (e_shstrndx, or with SHN_XINDEX the first entry's sh_link)
// when that lies inside the file too and is of a name table's size.
ModuleImage read_sections(int descriptor, const Header& header, std::uint64_t count,
                          std::uint64_t size, std::vector<Section>& sections) {
    std::vector<SectionHeader> headers(count);
    if (const Read read = read_at(descriptor, headers.data(),
                                  headers.size() * sizeof(SectionHeader), header.e_shoff);
        read != Read::whole) {
        return image_of(read);
    }
    std::string names;
    const std::uint64_t names_index =
        header.e_shstrndx == SHN_XINDEX && count != 0 ? headers[0].sh_link : header.e_shstrndx;
    if (names_index != SHN_UNDEF && names_index < count) {
        const SectionHeader& table = headers[names_index];
        if (table.sh_type == SHT_STRTAB && table.sh_size <= largest_name_table &&
            lies_inside(table.sh_offset, table.sh_size, size)) {
            names.resize(table.sh_size);
            if (const Read read = read_at(descriptor, names.data(), names.size(), table.sh_offset);
                read != Read::whole) {
                return image_of(read);
            }
        }
    }
    sections.reserve(headers.size());
    for (const SectionHeader& section : headers) {
        sections.push_back({section, name_at(names, section.sh_name)});
    }
    return ModuleImage::whole;
}

// Whether the hash table the dynamic linker finds the module's symbols by
// finds every symbol it is to hold (symbol_hash.h); the finding of one that
// does not. A module without one is taken as it is.
ModuleImage check_symbol_hash(const DynamicSymbols& tables, std::string& finding) {
    std::string lost;
    switch (tables.hash_style) {
    case SymbolHash::none:
        return ModuleImage::whole;
    case SymbolHash::gnu:
        if (gnu_hash_finds_symbols(tables.hash, tables.symbols, tables.names, lost)) {
            return ModuleImage::whole;
        }
        break;
    case SymbolHash::sysv:
        if (sysv_hash_finds_symbols(tables.hash, tables.symbols, tables.names, lost)) {
            return ModuleImage::whole;
        }
        break;
    }
    finding = lost.empty()
                  ? damaged_symbol_hash
                  : "is not a whole module (its symbol hash table does not find " + lost + ")";
    return ModuleImage::damaged;
}

// The names of the symbols the module's dynamic symbol table defines, the
// symbols it exports, whatever its hash table says.
void read_exports(const DynamicSymbols& tables, std::vector<std::string>& exports) {
    for (std::size_t at = 0; at + sizeof(ElfW(Sym)) <= tables.symbols.size();
         at += sizeof(ElfW(Sym))) {
        ElfW(Sym) symbol{};
        std::memcpy(&symbol, tables.symbols.data() + at, sizeof symbol);
        if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0) {
            exports.push_back(name_at(tables.names, symbol.st_name));
        }
    }
}

// The length of address space the loader maps the loadable segments in:
// from the page of the lowest address to the end of the highest; the largest
// length there is when the end runs past it.
std::uint64_t length_mapped(const std::vector<ProgramHeader>& segments) {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    std::uint64_t from = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t to = 0;
    for (const ProgramHeader& segment : segments) {
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        std::uint64_t end = 0;
        if (__builtin_add_overflow(segment.p_vaddr, segment.p_memsz, &end)) {
            end = std::numeric_limits<std::uint64_t>::max();
        }
        from = std::min(from, segment.p_vaddr / page * page);
        to = std::max(to, end);
    }
    return to > from ? to - from : 0;
}

// The name of a machine that modules are commonly built for; null for
// another number.
const char* machine_name(unsigned machine) {
    static constexpr struct {
        unsigned machine;
        const char* name;
    } known[] = {
        {EM_386, "i386"},         {EM_X86_64, "x86-64"}, {EM_ARM, "ARM"},
        {EM_AARCH64, "AArch64"},  {EM_RISCV, "RISC-V"},  {EM_PPC, "PowerPC"},
        {EM_PPC64, "PowerPC 64"}, {EM_S390, "S/390"},    {EM_MIPS, "MIPS"},
        {EM_SPARCV9, "SPARC V9"}, {EM_IA_64, "IA-64"},   {EM_LOONGARCH, "LoongArch"},
    };
    for (const auto& entry : known) {
        if (entry.machine == machine) {
            return entry.name;
        }
    }
    return nullptr;
}

// The name of the machine of a module built for another one: an ELF header
// of either class and byte order whose machine, read in that order, is a
// known one other than this machine's. Null for a module of this machine,
// and for a header too damaged to tell (its machine no known one).
const char* other_machine(const Header& header) {
    const unsigned char* ident = header.e_ident;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64) ||
        (ident[EI_DATA] != ELFDATA2LSB && ident[EI_DATA] != ELFDATA2MSB)) {
        return nullptr;
    }
    // The machine lies at the same place in the headers of both classes.
    unsigned char bytes[2];
    std::memcpy(bytes,
                reinterpret_cast<const unsigned char*>(&header) + offsetof(Header, e_machine),
                sizeof bytes);
    const unsigned machine =
        ident[EI_DATA] == ELFDATA2LSB ? bytes[0] | bytes[1] << 8 : bytes[0] << 8 | bytes[1];
    const ElfW(Half) native = native_machine();
    return native != EM_NONE && machine != native ? machine_name(machine) : nullptr;
}

// The finding of a kind of image that says it all.
std::string default_finding(ModuleImage image) {
    switch (image) {
    case ModuleImage::unreadable:
        return "cannot be read";
    case ModuleImage::not_regular:
        return "is not a regular file";
    case ModuleImage::damaged:
        return not_whole_module;
    case ModuleImage::whole:
    case ModuleImage::no_memory:
    case ModuleImage::no_descriptor:
        break;
    }
    return {};
}

// The check, with a finding in plain words where it has more to say than
// the kind of image: why the file cannot be read, that it is a script or a
// module of another machine.
ModuleImage examine(const char* native_path, std::string& finding,
                    std::vector<std::string>* exports, std::uint64_t& mapped_length) {
    const RegularFile file(native_path);
    switch (file.opened()) {
    case RegularFile::Opened::yes:
        break;
    case RegularFile::Opened::not_regular:
        return ModuleImage::not_regular;
    case RegularFile::Opened::failed:
        if (out_of_descriptors(file.error())) {
            return ModuleImage::no_descriptor;
        }
        finding = std::string("cannot be read: ") + std::strerror(file.error());
        return ModuleImage::unreadable;
    }
    if (file.status().st_size < 0) {
        return ModuleImage::unreadable;
    }
    const auto size = static_cast<std::uint64_t>(file.status().st_size);
    const int descriptor = file.descriptor();
    Header header{};
    if (const Read read =
            read_at(descriptor, &header, std::min<std::uint64_t>(size, sizeof header), 0);
        read != Read::whole) {
        return image_of(read);
    }
    if (std::memcmp(header.e_ident, "#!", 2) == 0) {
        finding = "is a script, not a module";
        return ModuleImage::damaged;
    }
    if (size < sizeof header) {
        return ModuleImage::damaged;
    }
    if (const char* machine = other_machine(header)) {
        finding = std::string("is a module for another machine (") + machine + ")";
        return ModuleImage::damaged;
    }
    if (!header_is_sane(header)) {
        return ModuleImage::damaged;
    }
    std::uint64_t section_count = 0;
    if (const ModuleImage counted = count_sections(descriptor, header, size, section_count);
        counted != ModuleImage::whole) {
        return counted;
    }
    std::vector<ProgramHeader> segments;
    if (const ModuleImage read = read_program_headers(descriptor, header, size, segments);
        read != ModuleImage::whole) {
        return read;
    }
    mapped_length = length_mapped(segments);
    DynamicSymbols tables;
    if (const ModuleImage read =
            read_dynamic_symbols(SegmentBytes(descriptor, segments), segments, tables, finding);
        read != ModuleImage::whole) {
        return read;
    }
    if (exports != nullptr) {
        read_exports(tables, *exports);
    }
    std::vector<Section> sections;
    if (const ModuleImage read = read_sections(descriptor, header, section_count, size, sections);
        read != ModuleImage::whole) {
        return read;
    }
    if (!segments_hold_sections(header, segments, sections)) {
        return ModuleImage::damaged;
    }
    return check_symbol_hash(tables, finding);
}

} // namespace

ModuleImage check_module_image(const char* native_path, std::string* finding,
                               std::vector<std::string>* exports,
                               std::uint64_t* mapped_length) noexcept {
    std::uint64_t length = 0;
    try {
        std::string found;
        const ModuleImage image = examine(native_path, found, exports, length);
        if (mapped_length != nullptr) {
            *mapped_length = length;
        }
        if (finding != nullptr) {
            *finding = !found.empty() ? found : default_finding(image);
        }
        return image;
    } catch (...) {
        // Only the tables read and the finding are allocated.
        if (mapped_length != nullptr) {
            *mapped_length = length;
        }
        return ModuleImage::no_memory;
    }
}

} // namespace platform
