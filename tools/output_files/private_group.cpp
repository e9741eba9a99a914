/*
 * Decides whether a group is the effective user's private group by reading the account and group
 * databases whole. every_account and entries_of each scan one database from its start, close it
 * through a guard on every exit, and return nothing when the scan ends on an error. private_group
 * passes their results and the user's own entry to is_private_group, which applies the rule to
 * plain vectors.
 */
#include "tools/output_files/private_group.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace output_files {

namespace {

Account account_of(const passwd& entry) {
    return {entry.pw_name, entry.pw_uid, entry.pw_gid};
}

// Every account of the database, or nothing when it could not be read to
// its end.
std::optional<std::vector<Account>> every_account() {
    // The guard ends the enumeration on each return path, including a std::bad_alloc thrown by
    // push_back.
    struct Closer {
        ~Closer() { ::endpwent(); }
    } const closer;
    ::setpwent();
    std::vector<Account> accounts;
    for (;;) {
        // getpwent returns null both at the end and on an error, so errno is cleared first and
        // read after the loop to tell them apart; ENOENT counts as the end.
        errno = 0;
        const passwd* entry = ::getpwent();
        if (entry == nullptr) {
            break;
        }
        accounts.push_back(account_of(*entry));
    }
    if (errno != 0 && errno != ENOENT) {
        return std::nullopt;
    }
    return accounts;
}

// Every entry of the group database with the number, or nothing when it
// could not be read to its end.
std::optional<std::vector<GroupEntry>> entries_of(gid_t group) {
    struct Closer {
        ~Closer() { ::endgrent(); }
    } const closer;
    ::setgrent();
    std::vector<GroupEntry> entries;
    for (;;) {
        errno = 0;
        const struct group* found = ::getgrent();
        if (found == nullptr) {
            break;
        }
        // Several entries may share one number, so every matching entry is kept and each must
        // pass.
        if (found->gr_gid != group) {
            continue;
        }
        GroupEntry entry{found->gr_name, {}};
        for (char** member = found->gr_mem; *member != nullptr; ++member) {
            entry.members.emplace_back(*member);
        }
        entries.push_back(std::move(entry));
    }
    if (errno != 0 && errno != ENOENT) {
        return std::nullopt;
    }
    return entries;
}

} // namespace

bool is_private_group(gid_t group, const Account& user, const std::vector<GroupEntry>& entries,
                      const std::vector<Account>& accounts) {
    // For group 1000, user "u" (id 1000, primary group 1000) and one entry "u" with no members,
    // the result is true; an account "v" with primary group 1000 makes it false.
    const auto only_the_user = [&](const std::string& member) { return member == user.name; };
    const auto the_users = [&](const GroupEntry& entry) {
        return entry.name == user.name &&
               std::all_of(entry.members.begin(), entry.members.end(), only_the_user);
    };
    const auto another_primary = [&](const Account& account) {
        return account.id != user.id && account.primary_group == group;
    };
    return user.primary_group == group && !entries.empty() &&
           std::all_of(entries.begin(), entries.end(), the_users) &&
           std::none_of(accounts.begin(), accounts.end(), another_primary);
}

bool private_group(gid_t group) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) {
        return false;
    }
    const Account account = account_of(*user);
    // Either database failing to read whole yields false.
    const std::optional<std::vector<GroupEntry>> entries = entries_of(group);
    const std::optional<std::vector<Account>> accounts = every_account();
    return entries && accounts && is_private_group(group, account, *entries, *accounts);
}

} // namespace output_files
