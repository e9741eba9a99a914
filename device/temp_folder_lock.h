#pragma once

// The user's temporary folder holds the files of one page at a time under
// fixed names. A page holds the folder from page start, before its first
// colour table is written, to the end of page end; a page of another process
// waits for it meanwhile, so that no page mixes its tables, stream or job
// file with another's.
#include <string_view>

#include "platform/win/file_lock.h"

// The lock file's name in the folder.
inline constexpr std::u16string_view temp_folder_lock_name = u"page.lock";

class Temp_Folder_Lock {
  public:
    // Lets go of a folder it holds, then waits for the folder (ending in its
    // separator) and holds it. False when its lock file cannot be had.
    bool take(std::u16string_view folder) noexcept;
    // Lets the next page have the folder; nothing when none is held.
    void release() noexcept { m_lock.release(); }
    bool held() const noexcept { return m_lock.held(); }

  private:
    platform::FileLock m_lock;
};
