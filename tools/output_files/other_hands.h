#pragma once

// Who besides the user and root could change what a folder holds or where a
// link leads, judged by owners and mode bits alone (access control lists
// are not read), and the words in which it is told. The output folder's
// rule and the check of an output name judge by these.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace output_files {

// True for the user and root, whom the commands trust with what they own.
bool of_user_or_root(uid_t owner);

// How the messages give what a folder, link or file is by:
// (owner "nobody", mode 0755).
std::string owner_and_mode(const struct stat& status);

// Why someone other than the user and root could change what the folder
// holds, as the end of a sentence that names it ("belongs to another user
// (owner "nobody", mode 0755), who could plant links or swap folders in
// it"): it belongs to another user, or others, or a group other than the
// user's private group, may write in it. A sticky folder (such as /tmp),
// in which only an entry's owner may rename or remove it, is let off what
// others may write in it when sticky_allowed. Nothing when no one could.
std::optional<std::string> folder_problem(const struct stat& folder, bool sticky_allowed);

// Why someone other than the user and root could change where the link
// leads, as the end of a sentence that names it ("is a link of another user
// (owner "nobody", mode 0777), who could change where it leads"); nothing
// when no one could.
std::optional<std::string> link_problem(const struct stat& link);

} // namespace output_files
