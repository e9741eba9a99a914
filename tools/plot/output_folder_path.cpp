#include "tools/plot/output_folder_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/command_line/command_line.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/path_walk.h"

namespace plot {

namespace fs = std::filesystem;

namespace {

// The problem of the folder or link found at fault, to follow the given
// folder.
std::string at_fault(const fs::path& given, const std::string& found, bool output,
                     const std::string& why) {
    if (found == given.string()) {
        return why;
    }
    return (output ? "is " : "passes through ") + command_line::quoted(found) + ", which " + why;
}

std::string cannot_examine(const std::string& path, int error) {
    return "cannot be examined: " + command_line::quoted(path) + ": " + std::strerror(error);
}

// The first problem of the walk's end, its folders and its links: the
// folder at the end first, judged as the output folder when it is one, then
// each folder passed through from the top, then each link followed.
std::optional<std::string> problem_of(const fs::path& given, const output_files::PathWalk& walk,
                                      bool output) {
    if (walk.error == ENOTDIR) {
        return "cannot be made: " + command_line::quoted(walk.stopped_at) + " is not a folder";
    }
    if (walk.error != 0) {
        return cannot_examine(walk.stopped_at, walk.error);
    }
    if (walk.missing == 0) {
        struct stat status {};
        if (::stat(walk.resolved.c_str(), &status) != 0) {
            return cannot_examine(walk.resolved, errno);
        }
        if (!S_ISDIR(status.st_mode)) {
            return "is not a folder";
        }
        if (const auto why = output_files::folder_problem(status, !output)) {
            return at_fault(given, walk.resolved, true, *why);
        }
    }
    for (const output_files::PassedFolder& folder : walk.folders) {
        if (const auto why = output_files::folder_problem(folder.status, true)) {
            return at_fault(given, folder.path, false, *why);
        }
    }
    for (const output_files::FollowedLink& link : walk.links) {
        if (const auto why = output_files::link_problem(link.status)) {
            return at_fault(given, link.path, false, *why);
        }
    }
    return std::nullopt;
}

OutputFolderPath judged(const fs::path& folder, bool output) {
    const output_files::PathWalk walk = output_files::walk_path(folder.string());
    return {walk.resolved, problem_of(folder, walk, output)};
}

} // namespace

OutputFolderPath judge_output_folder(const fs::path& folder) {
    return judged(folder, true);
}

OutputFolderPath judge_folder_above(const fs::path& folder) {
    return judged(folder, false);
}

} // namespace plot
