#pragma once

// The output folder's path as the system follows it, walked and judged on
// descriptors for the hands that could change where it leads
// (output_files/path_walk.h). Every link and ".." is resolved as the system
// resolves it, so "OTHERS/sub/.." is OTHERS even when sub is not there; the
// part of the path that is not there yet is taken as written, or made. Every
// folder the path passes through and every link it follows must be the
// user's or root's (output_files/other_hands.h): a folder's owner can rename
// what it holds, and another user's link can be changed to lead anywhere. No
// folder the path passes through may be written in by others, or by a group
// that is not the user's private group, unless it is sticky (as /tmp is,
// where only an entry's owner may rename or remove it); the output folder
// itself may not, sticky or not, so that no one else can plant a pipe or a
// link at a name the plot writes. A folder that cannot be examined is
// refused. A folder above the plot's own, such as the one it makes its
// scratch folders in, is judged as one the path passes through. The folder
// judged is held open, to be used as judged.
#include <filesystem>
#include <optional>
#include <string>

#include "tools/output_files/held_folder.h"

namespace plot {

struct OutputFolderPath {
    // The absolute folder, with every link and ".." resolved: the folder the
    // plot is to use.
    std::filesystem::path resolved;
    // What keeps it from being the plot's output folder, to follow the
    // quoted folder as given in a sentence ("is not a folder"); nothing when
    // it can be.
    std::optional<std::string> problem;
    // The errno of a folder on the path that could not be made; 0 when none
    // failed.
    int unmade = 0;
    // The folder, held open, when it is there and has no problem.
    output_files::HeldFolder folder;
    // The problem is that no descriptor was left to examine a part of the
    // path by (the limit of open files): no fault of the folder's.
    bool out_of_descriptors = false;
};

// The exit status of a plot that the path's problem ends: a failure of the
// plot when no descriptor was left, a bad argument otherwise.
int problem_status(const OutputFolderPath& path);

// Resolves and judges the absolute folder as the one the plot writes in.
OutputFolderPath judge_output_folder(const std::filesystem::path& folder);

// The same, making each folder on the path that is not there, in its folder
// once that is judged.
OutputFolderPath make_output_folder(const std::filesystem::path& folder);

// Resolves and judges the absolute folder as one above the folder the plot
// writes in, which may be sticky.
OutputFolderPath judge_folder_above(const std::filesystem::path& folder);

} // namespace plot
