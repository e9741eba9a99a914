/*
 * Gives GetTempPathW a folder private to the user: the folder a test set, or else "rstdv-" plus
 * the effective user id under $TMPDIR or /tmp. temp_folder_problem makes that folder if needed and
 * checks it before any answer is given. Only a folder that passes is turned into UTF-16 and ended
 * with a single backslash. The configured folder is one setting for the whole process, shared by
 * set_temp_folder and GetTempPathW.
 */
#include "platform/win/temp_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/files.h"

namespace {

// A function-local static, so the setting exists on first use; empty means the user's own folder.
std::optional<std::filesystem::path>& configured_folder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::filesystem::path users_folder() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative (such as "tmp") falls back to /tmp, so a relative
    // folder is never used.
    const std::filesystem::path parent =
        base != nullptr && base[0] == '/' ? std::filesystem::path(base) : "/tmp";
    return parent / ("rstdv-" + std::to_string(geteuid()));
}

} // namespace

DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer) noexcept {
    try {
        // value_or evaluates users_folder() even when a folder is configured; it only builds a
        // path and touches nothing on disk.
        const std::filesystem::path folder = configured_folder().value_or(users_folder());
        if (platform::temp_folder_problem(folder)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        std::u16string text = platform::from_native_path(folder.string());
        // Trailing slashes are dropped so exactly one backslash ends the text: "/tmp/rstdv-1000/"
        // gives "/tmp/rstdv-1000\".
        while (!text.empty() && text.back() == u'/') {
            text.pop_back();
        }
        text += u'\\';
        // buffer_length must leave room for the terminator: a 16-character text needs 17, so a
        // buffer_length of 16 or less writes nothing and returns 17.
        if (buffer == nullptr || buffer_length <= text.size()) {
            return static_cast<DWORD>(text.size() + 1);
        }
        std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
        return static_cast<DWORD>(text.size());
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

namespace platform {

void set_temp_folder(std::optional<std::filesystem::path> folder) {
    configured_folder() = std::move(folder);
}

// Makes the folder when it is not there, then accepts it only as a real
// folder of the user's own that nobody else may enter.
std::optional<std::string> temp_folder_problem(const std::filesystem::path& folder) {
    // EEXIST is accepted because whatever already has the name is checked next; lstat is used so
    // that a symbolic link is reported rather than followed.
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return std::string("cannot be made: ") + std::strerror(errno);
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return std::string("cannot be examined: ") + std::strerror(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        return "is a symbolic link";
    }
    if (!S_ISDIR(status.st_mode)) {
        return "is not a folder";
    }
    if (status.st_uid != geteuid()) {
        return "belongs to another user";
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[64];
        std::snprintf(mode, sizeof mode, "is open to other users (mode %04o)",
                      static_cast<unsigned>(status.st_mode & 07777));
        return mode;
    }
    return std::nullopt;
}

} // namespace platform
