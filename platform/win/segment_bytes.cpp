/*
 * Reads a module's bytes by memory address: the loadable program headers, kept in their order,
 * turn an address into a file offset through the first segment whose file part holds it.
 */
#include "platform/win/segment_bytes.h"

#include "platform/win/positioned_read.h"

namespace platform {

SegmentBytes::SegmentBytes(int descriptor, const std::vector<ElfW(Phdr)>& segments)
    : m_descriptor(descriptor) {
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type == PT_LOAD) {
            m_loaded.push_back(segment);
        }
    }
}

const ElfW(Phdr) * SegmentBytes::holding(std::uint64_t address) const {
    for (const ElfW(Phdr) & segment : m_loaded) {
        // The subtraction keeps the test from wrapping; an address in the zero-filled tail past
        // p_filesz is held by no segment here.
        if (address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
            return &segment;
        }
    }
    return nullptr;
}

std::uint64_t SegmentBytes::room_at(std::uint64_t address) const {
    const ElfW(Phdr)* segment = holding(address);
    // Example: a segment at 0x1000 with 0x200 bytes in the file gives 0x80 of room at 0x1180.
    return segment != nullptr ? segment->p_filesz - (address - segment->p_vaddr) : 0;
}

ModuleImage SegmentBytes::read(std::uint64_t address, std::uint64_t length,
                               std::string& bytes) const {
    const ElfW(Phdr)* segment = holding(address);
    // The length must fit in what this one segment holds from the address on; a read that runs
    // into the next segment is damaged even when that segment is adjacent.
    if (segment == nullptr || length > segment->p_filesz - (address - segment->p_vaddr)) {
        return ModuleImage::damaged;
    }
    bytes.resize(length);
    switch (read_at(m_descriptor, bytes.data(), bytes.size(),
                    segment->p_offset + (address - segment->p_vaddr))) {
    case Read::whole:
        return ModuleImage::whole;
    case Read::short_read:
        return ModuleImage::damaged;
    case Read::failed:
        break;
    }
    // Only a failed system read gets here.
    return ModuleImage::unreadable;
}

} // namespace platform
