#pragma once

// The hostsim command's run: drives one plot through a language build of the
// plug-in the way the host does, and tells what the device did at each step.
namespace hostsim {

// Runs the command line (argv[0] the program's name) with the builds in
// default_plugins unless --plugins names another folder: the report goes to
// the standard output, failures to the standard error. Returns the exit
// status: 1 with the reason when a step fails (memory running out named
// with the step: "hostsim: memory ran out during the configuration step"),
// 2 for bad arguments or a plug-in folder or build that cannot be read or
// loaded.
int run_hostsim_command(int argc, char** argv, const char* default_plugins);

} // namespace hostsim
