// The user's private group: only one that no one but the user can be in
// lets a folder that its group may write in count as the user's alone.
#include "tools/output_files/private_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using output_files::Account;
using output_files::GroupEntry;

TEST(PrivateGroup, IsTheUsersOwnNamedAsTheUserWithNoOneElseInIt) {
    // The third number is the primary group, as carol's case shows.
    const Account alice{"alice", 1000, 1000};
    const Account bob{"bob", 1001, 1001};
    // Same user number under another name, so an account that is alice again does not spoil her
    // group.
    const Account alias{"alice2", 1000, 1000};
    // Carol has her own user number but alice's group as primary, so she is in it without being
    // listed.
    const Account carol_in_alices{"carol", 1002, 1000};
    const struct {
        const char* what;
        gid_t group;
        std::vector<GroupEntry> entries;
        std::vector<Account> accounts;
        // The entries stand for every group entry with the number. Each one must be named as the
        // user and list no one but her, so one extra entry named otherwise or listing bob is
        // enough to refuse. No entry at all is refused too.
        bool private_group;
    } cases[] = {
        {"alice's own", 1000, {{"alice", {}}}, {alice, bob}, true},
        {"alice's own, listing her", 1000, {{"alice", {"alice"}}}, {alice, bob}, true},
        {"alice's own, her name also of an alias",
         1000,
         {{"alice", {}}},
         {alice, alias, bob},
         true},
        {"named otherwise", 1000, {{"staff", {}}}, {alice, bob}, false},
        {"listing bob", 1000, {{"alice", {"alice", "bob"}}}, {alice, bob}, false},
        {"a second entry of the number listing bob",
         1000,
         {{"alice", {}}, {"alice", {"bob"}}},
         {alice, bob},
         false},
        {"a second entry of the number named otherwise",
         1000,
         {{"alice", {}}, {"shared", {}}},
         {alice, bob},
         false},
        {"no entry", 1000, {}, {alice, bob}, false},
        {"carol's primary group too", 1000, {{"alice", {}}}, {alice, bob, carol_in_alices}, false},
        {"not alice's primary group", 1001, {{"alice", {}}}, {alice}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output_files::is_private_group(c.group, alice, c.entries, c.accounts),
                  c.private_group)
            << c.what;
    }
}

} // namespace
