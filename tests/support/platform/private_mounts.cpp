#include "tests/support/platform/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>

namespace test_support {

ChildEnd run_with_stand_ins(const std::vector<StandIn>& stand_ins, const std::function<int()>& body,
                            std::chrono::milliseconds limit) {
    return run_in_child(
        [&] {
            // Mounts made after these first two steps are seen by the child
            // alone, and go with it.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return no_private_mounts;
            }
            for (const StandIn& file : stand_ins) {
                if (::mount(file.stand_in.c_str(), file.system_file.c_str(), nullptr, MS_BIND,
                            nullptr) != 0) {
                    return no_private_mounts;
                }
            }
            return body();
        },
        limit);
}

} // namespace test_support
