#pragma once

// Whether a group is the user's private group: one that no one but the
// user can be in, so that a folder it may write in is the user's alone. It
// is the user's primary group, every entry of its number in the group
// database is named as the user and lists no member but the user (the
// system counts a member of any of them in the group), and it is no other
// account's primary group (an account whose primary group it is writes with
// it as surely as a listed member).
#include <sys/types.h>

#include <string>
#include <vector>

namespace output_files {

struct Account {
    std::string name;
    uid_t id = 0;
    gid_t primary_group = 0;
};

struct GroupEntry {
    std::string name;
    std::vector<std::string> members;
};

// The rule over the accounts and the entries of the group's number as the
// databases hold them; false when there is no entry.
bool is_private_group(gid_t group, const Account& user, const std::vector<GroupEntry>& entries,
                      const std::vector<Account>& accounts);

// The rule for the effective user, as the system's account and group
// databases tell; false when they cannot be read whole. Throws
// std::bad_alloc when memory runs out.
bool private_group(gid_t group);

} // namespace output_files
