#include "tools/output_files/output_name.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <optional>

#include "tools/command_line/command_line.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/path_walk.h"
#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

// A device, a pipe or a socket: written as it stands, it keeps no file that
// could be cut short.
bool is_stream(mode_t mode) {
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

const char* kind_of(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return "a pipe";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a link";
    case S_IFDIR:
        return "a folder";
    default:
        return "a file";
    }
}

// Why another user's entry in the folder is refused; nothing when it is the
// user's or root's, or no one else may write in the folder. A folder that
// cannot be examined is taken as one others may write in.
std::optional<std::string> others_entry(const struct stat& entry, const std::string& folder) {
    if (of_user_or_root(entry.st_uid)) {
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && !folder_problem(status, false)) {
        return std::nullopt;
    }
    return std::string(kind_of(entry.st_mode)) + " of another user " + owner_and_mode(entry) +
           " in a folder others may write in";
}

// Why the links met on the way could have been planted or changed by
// another user; nothing when none could.
std::optional<std::string> untrusted_route(const PathWalk& walk) {
    if (walk.error != 0) {
        return "it cannot be examined: " + command_line::quoted(walk.stopped_at) + ": " +
               std::strerror(walk.error);
    }
    for (const FollowedLink& link : walk.links) {
        if (const auto why = link_problem(link.status)) {
            return "it passes through " + command_line::quoted(link.path) + ", which " + *why;
        }
        if (const auto why = folder_problem(link.folder.status, true)) {
            return "it passes through " + command_line::quoted(link.folder.path) + ", which " +
                   *why;
        }
    }
    return std::nullopt;
}

// True when the path ends on a link in /proc, which names an open file of a
// process.
bool ends_on_open_file(const PathWalk& walk) {
    return !walk.links.empty() && walk.links.back().last && walk.links.back().in_process_files;
}

// The descriptor of the process that the path ends on: its last link lies
// in the process's own list of open files, named by the descriptor.
std::optional<int> own_descriptor(const PathWalk& walk, const struct stat& target) {
    if (!ends_on_open_file(walk)) {
        return std::nullopt;
    }
    const FollowedLink& link = walk.links.back();
    bool own_list = false;
    for (const char* list : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat status {};
        own_list =
            own_list || (::stat(list, &status) == 0 && same_file(status, link.folder.status));
    }
    const std::string_view name = std::string_view(link.path).substr(link.path.rfind('/') + 1);
    int descriptor = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
    struct stat open {};
    if (!own_list || error != std::errc() || end != name.data() + name.size() ||
        ::fstat(descriptor, &open) != 0 || !same_file(open, target)) {
        return std::nullopt;
    }
    return descriptor;
}

std::string folder_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

void judge(const std::string& name, OutputName& judged) {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) {
        return;
    }
    if (const auto why = others_entry(named, folder_of(name))) {
        judged.destination = Destination::refused_file;
        judged.refusal = "it is " + *why + "; it is neither written into nor replaced";
        return;
    }
    if (!S_ISLNK(named.st_mode)) {
        if (is_stream(named.st_mode)) {
            judged.destination = Destination::stream;
            judged.stream = named;
        }
        return;
    }
    struct stat target {};
    if (::stat(name.c_str(), &target) != 0) {
        return;
    }
    const PathWalk walk = walk_path(name);
    const bool open_file = ends_on_open_file(walk);
    if (const auto why = untrusted_route(walk)) {
        if (is_stream(target.st_mode) || open_file) {
            judged.destination = Destination::refused_link;
            judged.refusal = *why + "; a link that others could change is not followed to a "
                                    "stream";
        }
        return;
    }
    struct stat output {};
    if (const auto descriptor = own_descriptor(walk, target)) {
        judged.destination = Destination::descriptor;
        judged.descriptor = *descriptor;
    } else if (::fstat(STDOUT_FILENO, &output) == 0 && same_file(target, output)) {
        judged.destination = Destination::descriptor;
        judged.descriptor = STDOUT_FILENO;
    } else if (is_stream(target.st_mode) || open_file) {
        if (const auto why = others_entry(target, walk.folders.back().path)) {
            judged.destination = Destination::refused_file;
            judged.refusal = "it leads to " + command_line::quoted(walk.resolved) + ", " + *why +
                             "; it is not written into";
            return;
        }
        judged.destination = Destination::linked_stream;
        judged.stream = target;
    }
}

} // namespace

OutputName judge_output_name(const std::filesystem::path& name) noexcept {
    OutputName judged;
    try {
        judge(name.string(), judged);
    } catch (...) {
        judged.destination = Destination::no_memory;
    }
    return judged;
}

} // namespace output_files
