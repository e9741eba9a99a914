// A command's end by std::terminate while a MemoryShortageEnd lives: one
// without an exception under way (the runtime had no memory to make the
// std::bad_alloc in) is named as memory running out, with the step; one by
// an exception, which no handler took or which left a function that may
// not throw, is not called memory but left to the end there was before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/platform/child_process.h"
#include "tests/support/platform/file_contents.h"
#include "tests/support/platform/temp_folder.h"
#include "tools/command_line/memory_shortage_end.h"

namespace memory_shortage_end {
namespace {

constexpr int shortage_status = 5;
constexpr int earlier_status = 9;

// The end there was before the command's.
[[noreturn]] void earlier_end() {
    constexpr char line[] = "the earlier end\n";
    (void)::write(STDERR_FILENO, line, sizeof line - 1);
    std::_Exit(earlier_status);
}

[[noreturn]] void throw_not_memory() {
    throw std::runtime_error("not memory");
}

void throw_where_no_throw_may_leave() noexcept {
    throw_not_memory();
}

TEST(MemoryShortageEnd, OnlyAnEndWithoutAnExceptionIsCalledMemory) {
    const test_support::TempFolder folder;
    const std::string err = folder.file("err.txt");
    const struct {
        const char* what;
        std::function<void()> end;
        int status;
        std::string line;
    } ends[] = {
        {"no exception under way", [] { std::terminate(); }, shortage_status,
         "command: memory ran out during the step\n"},
        {"an exception out of a function that may not throw", throw_where_no_throw_may_leave,
         earlier_status, "the earlier end\n"},
        {"an exception no handler takes", [] { std::thread(throw_not_memory).join(); },
         earlier_status, "the earlier end\n"},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        const test_support::ChildEnd child = test_support::run_in_child(
            [&] {
                const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                    return 126;
                }
                std::set_terminate(earlier_end);
                const char* step = "the step";
                const command_line::MemoryShortageEnd shortage("command", shortage_status, &step);
                end.end();
                return 0;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(test_support::exited_with(child, end.status)) << child.status;
        EXPECT_EQ(test_support::read_file(err), end.line);
    }
}

} // namespace
} // namespace memory_shortage_end
