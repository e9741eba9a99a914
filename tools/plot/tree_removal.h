#pragma once

// The removal of a folder with all it holds by calls that are safe in a
// signal handler: no memory is taken and no lock is waited for. Links are
// removed, never followed.
namespace plot {

// Removes the entry of the folder open at parent (AT_FDCWD for a path from
// the current folder) and, when it is a folder, all it holds. True when the
// entry is gone.
bool remove_tree_at(int parent, const char* name) noexcept;

} // namespace plot
