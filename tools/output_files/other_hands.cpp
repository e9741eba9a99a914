/*
 * Judges by owner, group and mode bits whether anyone besides the effective user and root could
 * change a folder's entries or a link's target, and words the reason. folder_problem tries, in
 * order, the owner, the sticky bit, write for others, and write for a group that private_group
 * does not accept.
 */
#include "tools/output_files/other_hands.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "tools/command_line/command_line.h"
#include "tools/output_files/private_group.h"

namespace output_files {

namespace {

std::string user_name(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    // A user with no entry is shown as the number, unquoted.
    return entry != nullptr ? command_line::quoted_text(entry->pw_name) : std::to_string(user);
}

std::string group_name(gid_t group) {
    const struct group* entry = ::getgrgid(group);
    return entry != nullptr ? command_line::quoted_text(entry->gr_name) : std::to_string(group);
}

} // namespace

bool of_user_or_root(uid_t owner) {
    return owner == 0 || owner == ::geteuid();
}

std::string owner_and_mode(const struct stat& status) {
    char mode[8];
    // The mode shows the permission bits with setuid, setgid and sticky: a sticky folder open to
    // all shows 1777; eight chars fit four digits and the terminator.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return "(owner " + user_name(status.st_uid) + ", mode " + mode + ")";
}

std::optional<std::string> folder_problem(const struct stat& folder, bool sticky_allowed) {
    const mode_t mode = folder.st_mode;
    // Ownership is judged first, so a sticky folder of another user is still refused.
    if (!of_user_or_root(folder.st_uid)) {
        return "belongs to another user " + owner_and_mode(folder) +
               ", who could plant links or swap folders in it";
    }
    const bool sticky = (mode & S_ISVTX) != 0;
    // A sticky folder allowed is not judged by its write bits at all.
    if (sticky && sticky_allowed) {
        return std::nullopt;
    }
    // In a sticky folder others cannot rename or remove entries, only add them, hence the other
    // wording.
    const std::string could = sticky ? " could plant links, pipes or files in it"
                                     : " could plant links or swap folders in it";
    if ((mode & S_IWOTH) != 0) {
        return "may be written in by anyone " + owner_and_mode(folder) + ", so others" + could;
    }
    // Write for the group is let pass only when the group is the user's private group.
    if ((mode & S_IWGRP) != 0 && !private_group(folder.st_gid)) {
        return "may be written in by the group " + group_name(folder.st_gid) +
               ", which is not the user's private group " + owner_and_mode(folder) +
               ", so its members" + could;
    }
    return std::nullopt;
}

std::optional<std::string> link_problem(const struct stat& link) {
    // Only the link's owner is judged; its mode is not read.
    if (of_user_or_root(link.st_uid)) {
        return std::nullopt;
    }
    return "is a link of another user " + owner_and_mode(link) +
           ", who could change where it leads";
}

} // namespace output_files
