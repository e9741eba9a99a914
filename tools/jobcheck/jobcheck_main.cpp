#include "tools/jobcheck/decoder/jobcheck_command.h"

#include <iostream>
#include <new>

int main(int argc, char** argv) {
    try {
        return jobcheck::run_jobcheck(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "jobcheck: not enough memory for this job file\n";
        return jobcheck::exit_failure;
    }
}
