/*
 * Runs a body in a child with standard output and error sent to files, then reads both files back
 * in the parent once the child has ended. exec_command can serve as such a body, replacing the
 * child's image after the redirection.
 */
#include "tests/support/platform/command_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/platform/file_contents.h"

namespace test_support {

CommandRun run_with_outputs(const std::string& out, const std::string& err,
                            const std::function<int()>& body, std::chrono::milliseconds limit) {
    CommandRun run;
    run.end = run_in_child(
        [&] {
            // O_CLOEXEC keeps these first descriptors out of an executed program, while their dup2
            // copies on 1 and 2 stay open across it.
            const int out_file =
                ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const int err_file =
                ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out_file < 0 || err_file < 0 || ::dup2(out_file, STDOUT_FILENO) < 0 ||
                ::dup2(err_file, STDERR_FILENO) < 0) {
                return 126;
            }
            return body();
        },
        limit);
    run.exited = !run.end.timed_out && WIFEXITED(run.end.status);
    run.status = run.exited ? WEXITSTATUS(run.end.status) : -1;
    // Read even after a timeout, so a killed child's partial output still shows; read_file throws
    // when a file was never created.
    run.out = read_file(out);
    run.err = read_file(err);
    return run;
}

int exec_command(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 126;
}

} // namespace test_support
