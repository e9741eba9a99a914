#include "tools/plot/output_folder_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/win/descriptor_shortages.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/output_files/other_hands.h"
#include "tools/output_files/path_walk.h"
#include "tools/plot/plot_failure.h"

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
    return "cannot be examined: " + command_line::quoted(path) + ": " +
           command_line::error_text(error);
}

// The first problem of the walk's end, its folders and its links: the
// folder at the end first, judged as the output folder when it is one, then
// each folder passed through from the top, then the link or folder the walk
// would not pass.
std::optional<std::string> problem_of(const fs::path& given, const output_files::PathWalk& walk,
                                      bool output) {
    if (walk.error == ENOTDIR) {
        return "cannot be made: " + command_line::quoted(walk.stopped_at) + " is not a folder";
    }
    if (walk.error != 0 && !walk.making_failed) {
        return cannot_examine(walk.stopped_at, walk.error);
    }
    if (walk.error == 0 && walk.missing == 0 && !walk.untrusted) {
        if (!S_ISDIR(walk.end_status.st_mode)) {
            return "is not a folder";
        }
        if (const auto why = output_files::folder_problem(walk.end_status, !output)) {
            return at_fault(given, walk.resolved, true, *why);
        }
    }
    for (const output_files::PassedFolder& folder : walk.folders) {
        if (const auto why = output_files::folder_problem(folder.status, true)) {
            return at_fault(given, folder.path, false, *why);
        }
    }
    if (walk.untrusted) {
        return at_fault(given, walk.untrusted->path, false, walk.untrusted->why);
    }
    return std::nullopt;
}

OutputFolderPath judged(const fs::path& folder, bool output, bool make) {
    output_files::PathWalk walk =
        output_files::walk_path(folder.string(), {.follow_last = true, .make_missing = make});
    OutputFolderPath path{walk.resolved, problem_of(folder, walk, output), 0, {}};
    path.out_of_descriptors = platform::out_of_descriptors(walk.error);
    if (!path.problem && walk.making_failed) {
        path.unmade = walk.error;
    } else if (!path.problem && walk.end.valid()) {
        path.folder = {std::move(walk.end), walk.resolved};
    }
    return path;
}

} // namespace

int problem_status(const OutputFolderPath& path) {
    return path.out_of_descriptors ? exit_plot_failed : command_line::exit_usage;
}

OutputFolderPath judge_output_folder(const fs::path& folder) {
    return judged(folder, true, false);
}

OutputFolderPath make_output_folder(const fs::path& folder) {
    return judged(folder, true, true);
}

OutputFolderPath judge_folder_above(const fs::path& folder) {
    return judged(folder, false, false);
}

} // namespace plot
