#include "tools/output_files/path_walk.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

#include "tools/output_files/same_file.h"

namespace output_files {

namespace {

// As many links as the system follows in one path.
constexpr int most_links = 40;

std::deque<std::string> parts_of(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            parts.emplace_back(path, start, end - start);
        }
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder above the path, which holds no link: its last part taken off,
// or ".." put on where the path is "." or ends in "..".
void go_up(std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last == ".") {
        path.replace(path.size() - 1, 1, "..");
    } else if (last == "..") {
        path += "/..";
    } else if (slash != std::string::npos) {
        path.erase(slash == 0 ? 1 : slash);
    }
}

bool in_process_files(const std::string& folder) {
    struct statfs status {};
    return ::statfs(folder.c_str(), &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

// What the link says, or the errno of why it cannot be read.
int read_link(const std::string& link, std::string& text) {
    text.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) {
        return errno;
    }
    if (length == 0) {
        return ENOENT;
    }
    if (static_cast<std::size_t>(length) == text.size()) {
        return ENAMETOOLONG;
    }
    text.resize(static_cast<std::size_t>(length));
    return 0;
}

// True when the text of a link names what the system resolves the link to.
bool names_its_target(const std::string& link, const std::string& target) {
    struct stat resolved {};
    struct stat named {};
    return ::stat(link.c_str(), &resolved) == 0 && ::stat(target.c_str(), &named) == 0 &&
           same_file(resolved, named);
}

} // namespace

PathWalk walk_path(const std::string& path) {
    PathWalk walk;
    std::deque<std::string> parts = parts_of(path);
    std::string& reached = walk.resolved;
    reached = path.starts_with('/') ? "/" : ".";
    int links = 0;
    const auto stop = [&](int error, const std::string& at) {
        walk.error = error;
        walk.stopped_at = at;
        return walk;
    };
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            walk.missing -= walk.missing > 0 ? 1 : 0;
            go_up(reached);
            continue;
        }
        const std::string next = joined(reached, part);
        if (walk.missing > 0) {
            reached = next;
            ++walk.missing;
            continue;
        }
        PassedFolder folder{reached, {}};
        if (::stat(reached.c_str(), &folder.status) != 0) {
            return stop(errno, reached);
        }
        walk.folders.push_back(folder);
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                return stop(errno, next);
            }
            reached = next;
            walk.missing = 1;
        } else if (S_ISLNK(status.st_mode)) {
            if (++links > most_links) {
                return stop(ELOOP, next);
            }
            const bool in_proc = in_process_files(reached);
            walk.links.push_back({next, status, folder, in_proc, parts.empty()});
            std::string text;
            if (const int error = read_link(next, text)) {
                return stop(error, next);
            }
            const std::string target = text.starts_with('/') ? text : joined(reached, text);
            if (in_proc && !names_its_target(next, target)) {
                struct stat resolved {};
                if (!parts.empty()) {
                    const bool folder_left =
                        ::stat(next.c_str(), &resolved) == 0 && S_ISDIR(resolved.st_mode);
                    return stop(folder_left ? ENOENT : ENOTDIR, next);
                }
                reached = next;
                continue;
            }
            const std::deque<std::string> followed = parts_of(text);
            parts.insert(parts.begin(), followed.begin(), followed.end());
            if (text.starts_with('/')) {
                reached = "/";
            }
        } else if (S_ISDIR(status.st_mode) || parts.empty()) {
            reached = next;
        } else {
            return stop(ENOTDIR, next);
        }
    }
    return walk;
}

} // namespace output_files
