#pragma once

// The output folder's path as the system follows it, judged for the hands
// that could change where it leads. Every link and ".." is resolved as the
// system resolves it, so "OTHERS/sub/.." is OTHERS even when sub is not
// there; the part of the path that is not there yet is taken as written.
// Every folder the path passes through, and the output folder itself, must
// be one that no one but the user and root could change: not another user's
// folder that its group or others may write in, and no folder that others,
// or a group that is not the user's private group, may write in without the
// sticky bit (a folder like /tmp, where only an entry's owner may rename or
// remove it, is fine). The output folder itself is held to the earlier rule
// too: root's folder that others may write in is another user's.
#include <filesystem>
#include <optional>
#include <string>

namespace plot {

struct OutputFolderPath {
    // The absolute folder, with every link and ".." resolved: the folder the
    // plot is to use.
    std::filesystem::path resolved;
    // What keeps it from being the plot's output folder, to follow the
    // quoted folder as given in a sentence ("is not a folder"); nothing when
    // it can be.
    std::optional<std::string> problem;
};

// Resolves and judges the absolute folder.
OutputFolderPath judge_output_folder(const std::filesystem::path& folder);

} // namespace plot
