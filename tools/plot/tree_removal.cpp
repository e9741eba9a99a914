#include "tools/plot/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/output_files/folder_above.h"

namespace plot {

namespace {

// Deeper than any folder the plot makes.
constexpr int deepest = 16;
// Each pass over a folder removes what it lists; a folder listed while its
// entries go may skip some, which the next pass finds.
constexpr int most_passes = 64;

// A folder the removal opened itself. While it goes down into a folder held
// in one, it closes the one above and opens it again as ".." of the folder
// below once that is empty, so that a tree of any depth takes no more than
// two descriptors besides the one it was given, however few the limit of
// open files leaves.
struct OwnFolder {
    int descriptor = -1;
    // What it was when opened, to know it again.
    struct stat status {};
    // How many times it was closed to go down into a folder it holds.
    unsigned closings = 0;
};

bool remove_at(int parent, OwnFolder* own_parent, const char* name, int depth) noexcept;

bool dot_or_dot_dot(const char* name) noexcept {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes what one listing of the folder shows from where its descriptor
// stands; true when it removed anything.
bool remove_listed(OwnFolder& folder, int depth) noexcept {
    alignas(dirent64) char entries[2048];
    bool removed = false;
    ssize_t length = 0;
    while ((length = ::getdents64(folder.descriptor, entries, sizeof entries)) > 0) {
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
            offset += entry->d_reclen;
            if (dot_or_dot_dot(entry->d_name)) {
                continue;
            }
            const unsigned closings = folder.closings;
            removed = remove_at(folder.descriptor, &folder, entry->d_name, depth + 1) || removed;
            if (folder.closings == closings) {
                continue;
            }
            // Gone down into a folder: the listing goes on after it on the
            // descriptor opened anew, or in the next pass.
            if (folder.descriptor < 0 ||
                ::lseek(folder.descriptor, entry->d_off, SEEK_SET) != entry->d_off) {
                return true;
            }
            break;
        }
    }
    return removed;
}

void empty_folder(OwnFolder& folder, int depth) noexcept {
    bool removed = true;
    for (int pass = 0; removed && pass < most_passes; ++pass) {
        if (folder.descriptor < 0 || ::lseek(folder.descriptor, 0, SEEK_SET) != 0) {
            return;
        }
        removed = remove_listed(folder, depth);
    }
}

bool remove_at(int parent, OwnFolder* own_parent, const char* name, int depth) noexcept {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno != EISDIR && errno != EPERM) {
        return false;
    }
    if (depth < deepest) {
        OwnFolder folder{::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        if (folder.descriptor >= 0 && ::fstat(folder.descriptor, &folder.status) == 0) {
            if (own_parent != nullptr) {
                ::close(own_parent->descriptor);
                own_parent->descriptor = -1;
                ++own_parent->closings;
            }
            empty_folder(folder, depth);
            if (own_parent != nullptr && folder.descriptor >= 0) {
                own_parent->descriptor = output_files::open_folder_above(
                    folder.descriptor, own_parent->status, O_RDONLY);
            }
            if (folder.descriptor >= 0) {
                ::close(folder.descriptor);
            }
            if (own_parent != nullptr) {
                if (own_parent->descriptor < 0) {
                    return false;
                }
                parent = own_parent->descriptor;
            }
        } else if (folder.descriptor >= 0) {
            ::close(folder.descriptor);
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

bool remove_tree_at(int parent, const char* name) noexcept {
    return remove_at(parent, nullptr, name, 0);
}

} // namespace plot
