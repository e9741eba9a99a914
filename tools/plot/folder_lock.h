#pragma once

// A plot's hold on its output folder: an exclusive flock on the folder's
// lock file ".plot.lock", made when it is not there and opened in the
// folder held open without following a link. A second plot into the same
// folder waits, telling so once, until the first lets go: when the lock
// goes with its process.
#include <ostream>

#include "tools/output_files/held_folder.h"

namespace plot {

class FolderLock {
  public:
    // Waits for the lock; throws Failure when the lock file cannot be
    // opened or locked.
    FolderLock(const output_files::HeldFolder& folder, std::ostream& out);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int m_file = -1;
};

} // namespace plot
