#include "device/temp_folder_lock.h"

#include <string>

bool Temp_Folder_Lock::take(std::u16string_view folder) noexcept {
    // The lock lets go of what it holds before it takes the folder's.
    try {
        std::u16string path(folder);
        path += temp_folder_lock_name;
        return m_lock.lock(path);
    } catch (...) {
        // No memory for the path.
        return false;
    }
}
