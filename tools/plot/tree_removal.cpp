#include "tools/plot/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plot {

namespace {

// Deeper than any folder the plot makes.
constexpr int deepest = 16;
// Each pass over a folder removes what it lists; a folder listed while its
// entries go may skip some, which the next pass finds.
constexpr int most_passes = 64;

bool remove_at(int parent, const char* name, int depth) noexcept;

bool dot_or_dot_dot(const char* name) noexcept {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void empty_folder(int folder, int depth) noexcept {
    alignas(dirent64) char entries[2048];
    bool removed = true;
    for (int pass = 0; removed && pass < most_passes; ++pass) {
        removed = false;
        if (::lseek(folder, 0, SEEK_SET) != 0) {
            return;
        }
        ssize_t length = 0;
        while ((length = ::getdents64(folder, entries, sizeof entries)) > 0) {
            for (ssize_t offset = 0; offset < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                if (!dot_or_dot_dot(entry->d_name)) {
                    removed = remove_at(folder, entry->d_name, depth + 1) || removed;
                }
            }
        }
    }
}

bool remove_at(int parent, const char* name, int depth) noexcept {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno != EISDIR && errno != EPERM) {
        return false;
    }
    if (depth < deepest) {
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            empty_folder(folder, depth);
            ::close(folder);
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

bool remove_tree_at(int parent, const char* name) noexcept {
    return remove_at(parent, name, 0);
}

} // namespace plot
