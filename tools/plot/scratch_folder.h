#pragma once

// A scratch folder of the plot in the system's temporary folder, held open
// since it was judged: "plot-XXXXXX" (named as mkdtemp names one) made in
// it, marked as a plot's own by its lock file
// "scratch.lock", whose flock the plot holds while the folder lives. The
// folder goes with the object, and with the process when it is interrupted
// (removal_on_interrupt.h). One that a plot could not remove (it was
// killed) is removed by the next plot: a real folder of the user's own of
// that name whose lock file nobody holds. Nothing else is touched: no other
// user's folder, none without the lock file, none whose plot still runs.
#include <filesystem>

#include "tools/output_files/held_folder.h"
#include "tools/plot/removal_on_interrupt.h"

namespace plot {

class ScratchFolder {
  public:
    // Removes the scratch folders in base whose plots have ended, then
    // makes one. Throws std::system_error when it cannot be made or locked.
    explicit ScratchFolder(output_files::HeldFolder base);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    // Held while the folder is recorded for its removal.
    output_files::HeldFolder m_base;
    RemovalOnInterrupt m_removal;
    std::filesystem::path m_path;
    int m_lock = -1;
};

// Removes the scratch folders in the folder open at base whose plots have
// ended.
void remove_ended_scratch_folders(int base);

} // namespace plot
