#pragma once

// Runs a piece of a test in a child process with mounts of its own, in which
// stand-ins of the test's own are mounted over files of the machine (such as
// /etc/passwd and /etc/group), so that the code under test meets a system
// of the test's choosing while nothing of the machine's is written.
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/support/platform/child_process.h"

namespace test_support {

struct StandIn {
    // The machine's file, which the child sees replaced.
    std::filesystem::path system_file;
    // The test's own file that the child sees in its place.
    std::filesystem::path stand_in;
};

// The exit status of a child that could not make its mounts (a test that is
// not root may not).
inline constexpr int no_private_mounts = 254;

// Runs the body as run_in_child does, in a child whose mounts are private to
// it, with each stand-in mounted over its file there.
ChildEnd run_with_stand_ins(const std::vector<StandIn>& stand_ins, const std::function<int()>& body,
                            std::chrono::milliseconds limit);

} // namespace test_support
