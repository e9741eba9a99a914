#include "platform/win/segment_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unistd.h>

namespace platform {
namespace {

using Segment = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// True when the length bytes from start lie in the size bytes from from,
// without a sum that could wrap.
bool range_within(std::uint64_t start, std::uint64_t length, std::uint64_t from,
                  std::uint64_t size) {
    return start >= from && start - from <= size && length <= size - (start - from);
}

bool in_memory(const SectionHeader& section) {
    const bool thread_local_zeros =
        (section.sh_flags & SHF_TLS) != 0 && section.sh_type == SHT_NOBITS;
    return (section.sh_flags & SHF_ALLOC) != 0 && section.sh_size != 0 && !thread_local_zeros;
}

bool flags_allow(const Segment& segment, const SectionHeader& section) {
    return (segment.p_flags & PF_R) != 0 &&
           ((section.sh_flags & SHF_WRITE) == 0 || (segment.p_flags & PF_W) != 0) &&
           ((section.sh_flags & SHF_EXECINSTR) == 0 || (segment.p_flags & PF_X) != 0);
}

// The section's bytes, or its zeros, where the loadable segment maps them.
bool segment_holds(const Segment& segment, const SectionHeader& section) {
    if (segment.p_type != PT_LOAD || !flags_allow(segment, section) ||
        !range_within(section.sh_addr, section.sh_size, segment.p_vaddr, segment.p_memsz)) {
        return false;
    }
    const std::uint64_t into = section.sh_addr - segment.p_vaddr;
    if (section.sh_type == SHT_NOBITS) {
        return into >= segment.p_filesz;
    }
    return range_within(section.sh_addr, section.sh_size, segment.p_vaddr, segment.p_filesz) &&
           section.sh_offset >= segment.p_offset && section.sh_offset - segment.p_offset == into;
}

// The bytes the entry names, in the file and in memory, are the section's.
bool entry_is(const Segment& entry, const SectionHeader& section) {
    return (section.sh_flags & SHF_ALLOC) != 0 && section.sh_type != SHT_NOBITS &&
           section.sh_addr == entry.p_vaddr && section.sh_offset == entry.p_offset &&
           section.sh_size == entry.p_filesz && section.sh_size == entry.p_memsz;
}

bool entry_is_a_section(const Segment& entry, const std::vector<Section>& sections) {
    return std::any_of(sections.begin(), sections.end(), [&](const Section& section) {
        return entry_is(entry, section.header) &&
               (entry.p_type != PT_DYNAMIC || section.header.sh_type == SHT_DYNAMIC);
    });
}

// Bytes of the file that a loadable segment maps at the entry's address.
bool mapped_as_in_file(const Segment& entry, const std::vector<Segment>& segments) {
    return std::any_of(segments.begin(), segments.end(), [&](const Segment& segment) {
        return segment.p_type == PT_LOAD &&
               range_within(entry.p_vaddr, entry.p_filesz, segment.p_vaddr, segment.p_filesz) &&
               entry.p_offset >= segment.p_offset &&
               entry.p_offset - segment.p_offset == entry.p_vaddr - segment.p_vaddr;
    });
}

std::uint64_t page_size() {
    return static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Within the pages a writable loadable segment is mapped in: the loader maps
// whole pages, and a linker may end the range on the page boundary after the
// segment's last byte (lld does).
bool within_writable_segment(const Segment& entry, const std::vector<Segment>& segments) {
    const std::uint64_t page = page_size();
    return std::any_of(segments.begin(), segments.end(), [&](const Segment& segment) {
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) {
            return false;
        }
        const std::uint64_t into_page = segment.p_vaddr % page;
        std::uint64_t mapped = 0;
        return !__builtin_add_overflow(into_page, segment.p_memsz, &mapped) &&
               mapped <= std::numeric_limits<std::uint64_t>::max() - (page - 1) &&
               range_within(entry.p_vaddr, entry.p_memsz, segment.p_vaddr,
                            (mapped + page - 1) / page * page - into_page);
    });
}

// The pages the loader makes read-only after relocation, as it rounds the
// range to whole pages, hold no byte of what the module writes while it runs:
// its data and its zero-filled data.
bool read_only_range_spares_data(const Segment& entry, const std::vector<Section>& sections) {
    const std::uint64_t page = page_size();
    std::uint64_t end = 0;
    if (__builtin_add_overflow(entry.p_vaddr, entry.p_memsz, &end)) {
        return false;
    }
    const std::uint64_t from = entry.p_vaddr / page * page;
    const std::uint64_t to = end / page * page;
    return std::none_of(sections.begin(), sections.end(), [&](const Section& section) {
        const SectionHeader& header = section.header;
        const bool meets = header.sh_addr < to &&
                           (header.sh_addr >= from || from - header.sh_addr < header.sh_size);
        return (section.name == ".data" || section.name == ".bss") && in_memory(header) && meets;
    });
}

bool entry_holds(const ElfW(Ehdr) & header, const Segment& entry,
                 const std::vector<Segment>& segments, const std::vector<Section>& sections) {
    switch (entry.p_type) {
    case PT_LOAD:
        return entry.p_filesz <= entry.p_memsz;
    case PT_DYNAMIC:
    case PT_GNU_EH_FRAME:
        return sections.empty() || entry_is_a_section(entry, sections);
    case PT_PHDR:
        return entry.p_offset == header.e_phoff &&
               entry.p_filesz == std::uint64_t{header.e_phnum} * sizeof(Segment) &&
               entry.p_memsz == entry.p_filesz && mapped_as_in_file(entry, segments);
    case PT_TLS:
        return entry.p_filesz <= entry.p_memsz && mapped_as_in_file(entry, segments);
    case PT_GNU_RELRO:
        return within_writable_segment(entry, segments) &&
               read_only_range_spares_data(entry, sections);
    default:
        return true;
    }
}

// A module whose table names its table of exception frames has exactly one
// program header for it, which is that section.
bool one_table_of_exception_frames(const std::vector<Segment>& segments,
                                   const std::vector<Section>& sections) {
    const auto named = std::find_if(sections.begin(), sections.end(), [](const Section& section) {
        return section.name == ".eh_frame_hdr" && (section.header.sh_flags & SHF_ALLOC) != 0;
    });
    if (named == sections.end()) {
        return true;
    }
    const auto tables = std::count_if(segments.begin(), segments.end(), [](const Segment& entry) {
        return entry.p_type == PT_GNU_EH_FRAME;
    });
    return tables == 1 && std::any_of(segments.begin(), segments.end(), [&](const Segment& entry) {
               return entry.p_type == PT_GNU_EH_FRAME && entry_is(entry, named->header);
           });
}

// Loadable segments come in ascending order of address, and none reaches
// into the next: the loader maps them one after the other, and a later one
// would replace what an earlier one reaching into it had mapped.
bool loadable_segments_in_order(const std::vector<Segment>& segments) {
    std::uint64_t free_from = 0;
    for (const Segment& segment : segments) {
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        if (segment.p_vaddr < free_from ||
            segment.p_memsz > std::numeric_limits<std::uint64_t>::max() - segment.p_vaddr) {
            return false;
        }
        free_from = segment.p_vaddr + segment.p_memsz;
    }
    return true;
}

} // namespace

bool segments_hold_sections(const ElfW(Ehdr) & header, const std::vector<ElfW(Phdr)>& segments,
                            const std::vector<Section>& sections) {
    for (const Segment& entry : segments) {
        if (!entry_holds(header, entry, segments, sections)) {
            return false;
        }
    }
    for (const Section& section : sections) {
        if (in_memory(section.header) &&
            std::none_of(segments.begin(), segments.end(), [&](const Segment& segment) {
                return segment_holds(segment, section.header);
            })) {
            return false;
        }
    }
    return loadable_segments_in_order(segments) &&
           one_table_of_exception_frames(segments, sections);
}

} // namespace platform
