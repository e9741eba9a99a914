#pragma once

// A scratch folder of the plot in the system's temporary folder,
// "plot-XXXXXX" (mkdtemp), marked as a plot's own by its lock file
// "scratch.lock", whose flock the plot holds while the folder lives. The
// folder goes with the object, and with the process when it is interrupted
// (removal_on_interrupt.h). One that a plot could not remove (it was
// killed) is removed by the next plot: a real folder of the user's own of
// that name whose lock file nobody holds. Nothing else is touched: no other
// user's folder, none without the lock file, none whose plot still runs.
#include <filesystem>

#include "tools/plot/removal_on_interrupt.h"

namespace plot {

class ScratchFolder {
  public:
    // Removes the scratch folders in base whose plots have ended, then
    // makes one. Throws std::system_error when it cannot be made or locked.
    explicit ScratchFolder(const std::filesystem::path& base);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    RemovalOnInterrupt m_removal;
    std::filesystem::path m_path;
    int m_lock = -1;
};

// Removes the scratch folders in base whose plots have ended.
void remove_ended_scratch_folders(const std::filesystem::path& base);

} // namespace plot
