#include "tools/plot/output_folder_path.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "tools/command_line/command_line.h"

namespace plot {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one path.
constexpr int most_links = 40;

std::string mode_text(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Whether the group is the user's private group: the user's primary group,
// named as the user, with no other member.
bool private_group(gid_t group) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || user->pw_gid != group) {
        return false;
    }
    const std::string name = user->pw_name;
    const struct group* entry = ::getgrgid(group);
    if (entry == nullptr || name != entry->gr_name) {
        return false;
    }
    for (char** member = entry->gr_mem; *member != nullptr; ++member) {
        if (name != *member) {
            return false;
        }
    }
    return true;
}

std::string group_name(gid_t group) {
    const struct group* entry = ::getgrgid(group);
    return entry != nullptr ? command_line::quoted(entry->gr_name) : std::to_string(group);
}

// Why someone other than the user and root could change what the folder
// holds, to follow the folder's name in a sentence; nothing when no one
// could. For the output folder itself root counts as another user.
std::optional<std::string> changeable_by_others(const struct stat& folder, bool output) {
    const mode_t mode = folder.st_mode;
    const std::string so = " (mode " + mode_text(mode) + "), so ";
    const std::string they_could = "could plant links or swap folders in it";
    const bool another_users = folder.st_uid != ::geteuid() && (output || folder.st_uid != 0);
    if (another_users && (mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "belongs to another user and others may write in it" + so + "they " + they_could;
    }
    if ((mode & S_ISVTX) != 0) {
        return std::nullopt;
    }
    if ((mode & S_IWOTH) != 0) {
        return "may be written in by anyone" + so + "others " + they_could;
    }
    if ((mode & S_IWGRP) != 0 && !private_group(folder.st_gid)) {
        return "may be written in by the group " + group_name(folder.st_gid) + ", which is not " +
               "the user's private group" + so + "its members " + they_could;
    }
    return std::nullopt;
}

// The problem of the folder found at fault, to follow the given folder.
std::string at_fault(const fs::path& given, const fs::path& folder, bool output,
                     const std::string& why) {
    if (folder.string() == given.string()) {
        return why;
    }
    return (output ? "is " : "passes through ") + command_line::quoted(folder) + ", which " + why;
}

std::string cannot_examine(const fs::path& path, int error) {
    return "cannot be examined: " + command_line::quoted(path) + ": " + std::strerror(error);
}

} // namespace

OutputFolderPath judge_output_folder(const fs::path& folder) {
    std::deque<std::string> names;
    for (const fs::path& name : folder.relative_path()) {
        if (!name.empty()) {
            names.push_back(name.string());
        }
    }
    OutputFolderPath judged{"/", std::nullopt};
    fs::path& resolved = judged.resolved;
    // How many names at the end of resolved are not there yet.
    std::size_t missing = 0;
    int links = 0;
    // The folders in which a name was looked up.
    std::vector<fs::path> passed;
    struct stat status {};
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (missing > 0) {
                --missing;
            }
            resolved = resolved.parent_path();
            continue;
        }
        if (missing > 0) {
            resolved /= name;
            ++missing;
            continue;
        }
        passed.push_back(resolved);
        const fs::path next = resolved / name;
        if (::lstat(next.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                judged.problem = cannot_examine(next, errno);
                return judged;
            }
            resolved = next;
            missing = 1;
        } else if (S_ISLNK(status.st_mode)) {
            std::vector<char> target(PATH_MAX);
            const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
            const int error = length < 0                                          ? errno
                              : length == 0                                       ? ENOENT
                              : static_cast<std::size_t>(length) == target.size() ? ENAMETOOLONG
                              : ++links > most_links                              ? ELOOP
                                                                                  : 0;
            if (error != 0) {
                judged.problem = cannot_examine(next, error);
                return judged;
            }
            const fs::path followed(std::string(target.data(), static_cast<std::size_t>(length)));
            std::vector<std::string> parts;
            for (const fs::path& part : followed.relative_path()) {
                if (!part.empty()) {
                    parts.push_back(part.string());
                }
            }
            names.insert(names.begin(), parts.begin(), parts.end());
            if (followed.is_absolute()) {
                resolved = "/";
            }
        } else if (S_ISDIR(status.st_mode)) {
            resolved = next;
        } else {
            judged.problem = names.empty() ? std::string("is not a folder")
                                           : "cannot be made: " + command_line::quoted(next) +
                                                 " is not a folder";
            return judged;
        }
    }
    // The output folder itself first, then each folder passed through from
    // the top.
    if (missing == 0) {
        passed.insert(passed.begin(), resolved);
    }
    for (std::size_t i = 0; i < passed.size() && !judged.problem; ++i) {
        const bool output = missing == 0 && i == 0;
        if (::lstat(passed[i].c_str(), &status) != 0) {
            judged.problem = cannot_examine(passed[i], errno);
        } else if (const auto why = changeable_by_others(status, output)) {
            judged.problem = at_fault(folder, passed[i], output, *why);
        }
    }
    return judged;
}

} // namespace plot
