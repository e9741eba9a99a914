// hostsim: drives one plot through a language build of the plug-in the way
// the host does, and tells what the device did at each step.
//
//   hostsim [--build LETTER] [--entry N] [--resolution N] [--plugins FOLDER]
//
// LETTER picks the build (f, s, i, e, c, k, j; e by default), N the
// resolution-colour-memory entry of its description file and the resolution
// of that entry (0 by default). FOLDER holds the builds (the build tree's
// plugins folder by default). Exits with 1 and the reason when a step fails
// or the report cannot be written to the standard output, and with 2 when
// the folder or the build cannot be read or loaded.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/command_line/command_line.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/plot_builder.h"
#include "tools/hostsim/plugin_folder.h"
#include "tools/output_files/whole_file.h"

namespace {

struct Options {
    const LanguageBuild* build = &language_builds::english;
    int entry = 0;
    int resolution = 0;
    std::filesystem::path plugins = RSTDV_PLUGIN_DIR;
};

command_line::Parsed parse(const std::vector<std::string>& arguments, Options& options,
                           std::string& error) {
    const std::vector<command_line::Option> known = {
        {"--build", "a letter",
         [&](const std::string& value, std::string& reason) {
             options.build = hostsim::language_build_of(value, reason);
             return options.build != nullptr;
         }},
        {"--entry", "a number",
         [&](const std::string& value, std::string& reason) {
             return command_line::number_in(value, 0, INT32_MAX, options.entry, reason);
         }},
        {"--resolution", "a number",
         [&](const std::string& value, std::string& reason) {
             return command_line::number_in(value, 0, INT32_MAX, options.resolution, reason);
         }},
        {"--plugins", "a folder",
         [&](const std::string& value, std::string& reason) {
             // The host loads a module only by an absolute path.
             std::error_code error;
             options.plugins = std::filesystem::absolute(value, error);
             if (error) {
                 reason = command_line::quoted(value) + ": " + error.message();
             }
             return !error;
         }},
    };
    return command_line::parse(arguments, known, command_line::refuse_operand, error);
}

const char* step_name(hostsim::Step step) {
    switch (step) {
    case hostsim::Step::create:
        return "create";
    case hostsim::Step::error_handler:
        return "error handler";
    case hostsim::Step::definition:
        return "definition";
    case hostsim::Step::configuration:
        return "configuration";
    case hostsim::Step::pages:
        return "pages";
    case hostsim::Step::release:
        return "release";
    case hostsim::Step::none:
        break;
    }
    return "";
}

std::string registered_actions(const HT_Plotter_Device_Data& device) {
    std::string numbers;
    for (int number = 0; number < HT_Action_Table::size; ++number) {
        if (device.actions().entry(number).enabled != 0) {
            if (!numbers.empty()) {
                numbers += ' ';
            }
            numbers += std::to_string(number);
        }
    }
    return numbers;
}

// What the host can see of the device after a step.
void tell(hostsim::Step step, const hostsim::HostRun& run) {
    std::printf("%s:", step_name(step));
    const HT_Plotter_Device_Data* device = run.device();
    if (device == nullptr) {
        std::printf(" device released\n");
        return;
    }
    const HT_Renderer_Options& current = device->current_renderer_options();
    switch (step) {
    case hostsim::Step::create:
        std::printf(" actions %s, standard actions %s\n", registered_actions(*device).c_str(),
                    device->standard_actions() ? "on" : "off");
        break;
    case hostsim::Step::error_handler:
        std::printf(" plotter output %s\n", run.plotter_output() ? "made" : "missing");
        break;
    case hostsim::Step::definition:
        std::printf(" colour system %d, actions %s\n", current.get_color_system(),
                    registered_actions(*device).c_str());
        break;
    case hostsim::Step::configuration:
        std::printf(" window %d x %d, pattern scale %g, bitonal format %d\n",
                    current.get_window_width(), current.get_window_height(),
                    static_cast<double>(current.get_pattern_scale()), current.bitonal_format());
        break;
    default:
        std::printf("\n");
        break;
    }
}

// A plug-in folder or build that cannot be read: the command's user named a
// wrong folder, not a step of the plot that failed. A build that cannot be
// loaded throws hostsim::BuildLoadRefused, whose line names the file.
struct UnusableBuild {
    std::string reason;
};

int plot(const Options& options) {
    std::string error;
    if (!hostsim::check_plugin_folder(options.plugins, *options.build, error)) {
        throw UnusableBuild{error};
    }
    // A build the host refuses throws hostsim::BuildLoadRefused, whose line
    // names the file and says why.
    const hostsim::LanguageBuildPlugin plugin(options.plugins, *options.build);
    std::printf("build %s: %s, code page %u\n", options.build->name,
                hostsim::plugin_file_name(*options.build).c_str(), options.build->ansi_code_page);
    plugin.run([&] {
        HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin.make_definition();
        hostsim::PlotBuilder().select(options.entry, options.resolution).apply_to(*definition);
        hostsim::HostRun run(plugin.device_creator(), std::move(definition));
        for (const hostsim::Step step :
             {hostsim::Step::create, hostsim::Step::error_handler, hostsim::Step::definition,
              hostsim::Step::configuration, hostsim::Step::release}) {
            run.drive({}, step);
            tell(step, run);
        }
    });
    return 0;
}

int run(int argc, char** argv) {
    Options options;
    std::string error;
    switch (parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case command_line::Parsed::help:
        std::printf("usage: hostsim [--build LETTER] [--entry N] [--resolution N] [--plugins "
                    "FOLDER]\n"
                    "  drives one plot through a language build of the plug-in the way the host "
                    "does\n"
                    "  and tells what the device did at each step\n"
                    "  exit status 0 when every step passes, 1 when one fails or the report "
                    "cannot\n"
                    "  be written, 2 for bad arguments or a plug-in folder or build that cannot "
                    "be\n"
                    "  read or loaded\n");
        return 0;
    case command_line::Parsed::refused:
        std::fputs(command_line::refusal_line("hostsim", error).c_str(), stderr);
        return command_line::exit_usage;
    case command_line::Parsed::run:
        break;
    }
    try {
        return plot(options);
    } catch (const UnusableBuild& unusable) {
        std::fprintf(stderr, "hostsim: %s\n", unusable.reason.c_str());
        return command_line::exit_usage;
    } catch (const hostsim::BuildLoadRefused& refused) {
        std::fprintf(stderr, "hostsim: %s\n", refused.what());
        return command_line::exit_usage;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "hostsim: %s\n", exception.what());
    }
    return 1;
}

// True when all the report was written to the standard output; else false
// with the errno of the write that failed.
bool report_written(int& error) {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    // A write that failed before, whose errno is gone.
    error = EIO;
    return std::ferror(stdout) == 0;
}

} // namespace

// The report is the command's whole output: one that cannot be written
// fails the command.
int main(int argc, char** argv) {
    const int status = run(argc, argv);
    int error = 0;
    if (!report_written(error)) {
        std::fprintf(stderr, "hostsim: cannot write the report to the standard output: %s\n",
                     output_files::write_failure_reason(error).c_str());
        return status != 0 ? status : 1;
    }
    return status;
}
