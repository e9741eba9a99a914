#pragma once

// The bytes of a module as the dynamic linker finds them in memory: at an
// address that a loadable segment (PT_LOAD) maps from the module's file. The
// dynamic linker reads the module's dynamic section and the tables it names
// at their addresses; here they are read from the file where the segment
// that maps them has them.
#include <cstdint>
#include <elf.h>
#include <link.h>
#include <string>
#include <vector>

#include "platform/win/module_image_check.h"

namespace platform {

class SegmentBytes {
  public:
    // The file open at the descriptor, whose loadable segments' file parts
    // lie inside it, mapped by its program headers.
    SegmentBytes(int descriptor, const std::vector<ElfW(Phdr)>& segments);

    // How many bytes from the address on the first loadable segment that maps
    // the address from the file holds: 0 when none does (an address outside
    // every segment, or in the zero-filled part of one).
    std::uint64_t room_at(std::uint64_t address) const;

    // The length bytes from the address into bytes: damaged when they do not
    // all lie in the file part of the segment that holds the address,
    // unreadable when the file cannot be read. Throws std::bad_alloc.
    ModuleImage read(std::uint64_t address, std::uint64_t length, std::string& bytes) const;

  private:
    // The first loadable segment that maps the address from the file; null
    // when there is none.
    const ElfW(Phdr) * holding(std::uint64_t address) const;

    int m_descriptor;
    std::vector<ElfW(Phdr)> m_loaded;
};

} // namespace platform
