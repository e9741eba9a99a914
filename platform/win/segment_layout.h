#pragma once

// Whether a module's program headers, by which the dynamic linker maps it,
// put its sections where its section table says they are. A program
// header changed by one byte loads as often as not and leaves a section
// unmapped, moved, cut short, zero-filled, unreadable or not executable, or
// points the unwinder at bytes that are no table of exception frames: the
// module then fails when its code first uses what is missing, long after
// the load. The section table is what the link made, kept beside the
// program headers, so the two must agree.
#include <elf.h>
#include <link.h>
#include <string>
#include <vector>

namespace platform {

struct Section {
    ElfW(Shdr) header;
    std::string name; // from the table's own name table; empty when it has none
};

// True when the segments hold the sections:
// - loadable segments come in ascending order of address, none reaching
//   into the next, each with no more bytes from the file than in memory;
// - every section the module's memory holds (SHF_ALLOC and of some size, but
//   not a thread-local zero-filled one, which takes no room in its segment)
//   lies in the memory of one loadable segment that may be read, written if
//   the section may be written and run if it holds code. A section with
//   bytes in the file lies in the segment's file part, as far from the
//   segment's start in the file as in memory; a zero-filled one (SHT_NOBITS)
//   lies after the file part, where the loader fills zeros;
// - the dynamic section (PT_DYNAMIC) and each table of exception frames
//   (PT_GNU_EH_FRAME) are a section of their own, at the section's place in
//   memory and in the file and of its size; a module with an ".eh_frame_hdr"
//   section has one such table, which is that section;
// - a program header table that the loader is told is mapped (PT_PHDR) is
//   where the ELF header has it, in memory as in the file;
// - the range the loader makes read-only after relocation (PT_GNU_RELRO) lies
//   in the pages one writable loadable segment is mapped in (its memory, with
//   the rest of its last page), and the whole pages the
//   loader makes of it hold no byte of the sections the module writes while
//   it runs, ".data" and ".bss".
// Sections are taken whatever their order; a module without a section table
// gives no sections and is taken as its program headers are.
bool segments_hold_sections(const ElfW(Ehdr) & header, const std::vector<ElfW(Phdr)>& segments,
                            const std::vector<Section>& sections);

} // namespace platform
