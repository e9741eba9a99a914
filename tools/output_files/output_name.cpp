#include "tools/output_files/output_name.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

// The most links followed on the way to a name, as many as the system
// follows before it gives up.
constexpr int most_links = 40;

// A device, a pipe or a socket: written as it stands, it keeps no file that
// could be cut short.
bool is_stream(mode_t mode) {
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

bool of_root_or_user(uid_t owner) {
    return owner == 0 || owner == ::geteuid();
}

// True when no one but root and the user can have made the link in the
// folder or can replace it: the folder belongs to one of them, and neither
// its group nor others may write in it, or it is sticky (as /tmp is) and the
// link belongs to one of them too.
bool planted_by_no_one_else(const std::string& folder, const struct stat& link) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        !of_root_or_user(status.st_uid)) {
        return false;
    }
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
           ((status.st_mode & S_ISVTX) != 0 && of_root_or_user(link.st_uid));
}

// True when the folder lies in the system's process files (/proc), whose
// links the system resolves itself: to an open file of a process, or to
// another place in /proc.
bool in_process_files(const std::string& folder) {
    struct statfs status {};
    return ::statfs(folder.c_str(), &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

// What a link says; empty when it cannot be read.
std::string link_text(const std::string& link) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    text.resize(length > 0 && static_cast<std::size_t>(length) < text.size()
                    ? static_cast<std::size_t>(length)
                    : 0);
    return text;
}

// The links met on the way to a name.
struct Route {
    // No one but root and the user can have made or replaced any of the
    // links.
    bool trusted = true;
    // The name's last part is reached through a link in /proc: it names an
    // open file.
    bool open_file = false;
};

// Goes the path's way part by part as the system does, following each link
// met, and notes in route where they lie; links_left bounds the links
// followed.
void follow(const std::string& path, int& links_left, Route& route) {
    std::string reached = path.starts_with('/') ? "" : ".";
    std::size_t start = 0;
    while (route.trusted && start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        const std::string folder = reached.empty() ? "/" : reached;
        reached += '/';
        reached += part;
        route.open_file = false;
        struct stat status {};
        if (::lstat(reached.c_str(), &status) != 0) {
            // Nothing beyond meets another link.
            return;
        }
        if (!S_ISLNK(status.st_mode)) {
            continue;
        }
        if (--links_left < 0 || !planted_by_no_one_else(folder, status)) {
            route.trusted = false;
            return;
        }
        if (in_process_files(folder)) {
            route.open_file = true;
            continue;
        }
        std::string target = link_text(reached);
        if (target.empty()) {
            route.trusted = false;
            return;
        }
        if (!target.starts_with('/')) {
            target = folder + "/" + target;
        }
        follow(target, links_left, route);
    }
}

} // namespace

Destination destination_of(const std::filesystem::path& name) noexcept {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) {
        return Destination::file;
    }
    if (!S_ISLNK(named.st_mode)) {
        return is_stream(named.st_mode) ? Destination::stream : Destination::file;
    }
    struct stat target {};
    if (::stat(name.c_str(), &target) != 0) {
        return Destination::file;
    }
    Route route;
    try {
        int links_left = most_links;
        follow(name.string(), links_left, route);
    } catch (...) {
        // No memory to follow the links: none is trusted.
        route.trusted = false;
    }
    if (!route.trusted) {
        return is_stream(target.st_mode) ? Destination::refused_link : Destination::file;
    }
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && same_file(target, output)) {
        return Destination::standard_output;
    }
    return is_stream(target.st_mode) || route.open_file ? Destination::linked_stream
                                                        : Destination::file;
}

} // namespace output_files
