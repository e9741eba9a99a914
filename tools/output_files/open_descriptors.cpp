/*
 * Finds the process's descriptors that hold a given file, by listing /proc/self/fd, and tells what
 * each is open for. descriptor_holding parses each entry name with descriptor_number, fstats that
 * number, matches it to the file with same_file and ranks it by use_of.
 */
#include "tools/output_files/open_descriptors.h"

#include <dirent.h>
#include <fcntl.h>

#include <charconv>

#include "tools/output_files/folder_listing.h"
#include "tools/output_files/same_file.h"

namespace output_files {

bool own_descriptor_list(const struct stat& folder) {
    // Both lists are tried; a match of either counts as the command's own.
    for (const char* list : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat status {};
        if (::stat(list, &status) == 0 && same_file(status, folder)) {
            return true;
        }
    }
    return false;
}

std::optional<int> descriptor_holding(const struct stat& file) {
    const Listing list(::opendir("/proc/self/fd"));
    if (!list) {
        return std::nullopt;
    }
    std::optional<int> found;
    // Entries such as "." and ".." are no numbers and are skipped.
    while (const dirent* entry = ::readdir(list.get())) {
        const std::optional<int> number = descriptor_number(entry->d_name);
        struct stat status {};
        // The listing's own descriptor is skipped: it is open on the list, and closes with it.
        if (!number || *number == ::dirfd(list.get()) || ::fstat(*number, &status) != 0 ||
            !same_file(status, file)) {
            continue;
        }
        const int descriptor = *number;
        // One open as a path only, as the command's own judgement holds
        // what it judges, holds nothing open to read or write.
        const DescriptorUse use = use_of(descriptor);
        // The first one open for writing wins at once.
        if (use == DescriptorUse::writing) {
            return descriptor;
        }
        if (use == DescriptorUse::reading) {
            // value_or keeps the first descriptor open to read, so later ones do not replace it.
            found = found.value_or(descriptor);
        }
    }
    return found;
}

std::optional<int> descriptor_number(std::string_view name) {
    int descriptor = -1;
    const auto [parsed, error] =
        std::from_chars(name.data(), name.data() + name.size(), descriptor);
    // A name with anything after the digits is refused: "3a" gives nothing, as a number too large
    // for int does.
    if (error != std::errc() || parsed != name.data() + name.size()) {
        return std::nullopt;
    }
    return descriptor;
}

DescriptorUse use_of(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    // A number that is not open fails F_GETFL and counts as none, as an O_PATH descriptor does.
    if (flags < 0 || (flags & O_PATH) != 0) {
        return DescriptorUse::none;
    }
    // O_WRONLY and O_RDWR both count as writing.
    return (flags & O_ACCMODE) == O_RDONLY ? DescriptorUse::reading : DescriptorUse::writing;
}

} // namespace output_files
