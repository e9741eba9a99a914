#include "tools/hostsim/hostsim_command.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/win/descriptor_shortages.h"
#include "tools/child_run/kept_step.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/memory_shortage_end.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/hostsim/descriptor_shortage_mark.h"
#include "tools/hostsim/driver_memory_error.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/plot_builder.h"
#include "tools/hostsim/plugin_folder.h"

namespace hostsim {

namespace {

struct Options {
    const LanguageBuild* build = &language_builds::english;
    // Indexes into the build's description file; entry 0 and its resolution
    // 0 when not given.
    std::optional<int> entry;
    std::optional<int> resolution;
    std::filesystem::path plugins;
};

// An option's take of an index from 0.
auto index_into(std::optional<int>& field) {
    return [&field](const std::string& value, std::string& reason) {
        int index = 0;
        if (!command_line::number_in(value, 0, INT32_MAX, index, reason)) {
            return false;
        }
        field = index;
        return true;
    };
}

command_line::Parsed parse(const std::vector<std::string>& arguments, Options& options,
                           std::string& error) {
    const std::vector<command_line::Option> known = {
        {"--build", "a letter",
         [&](const std::string& value, std::string& reason) {
             options.build = language_build_of(value, reason);
             return options.build != nullptr;
         }},
        {"--entry", "a number", index_into(options.entry)},
        {"--resolution", "a number", index_into(options.resolution)},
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

const char* step_name(Step step) {
    switch (step) {
    case Step::create:
        return "create";
    case Step::error_handler:
        return "error handler";
    case Step::definition:
        return "definition";
    case Step::configuration:
        return "configuration";
    case Step::pages:
        return "pages";
    case Step::release:
        return "release";
    case Step::none:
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
void tell(Step step, const HostRun& run) {
    std::printf("%s:", step_name(step));
    const HT_Plotter_Device_Data* device = run.device();
    if (device == nullptr) {
        std::printf(" device released\n");
        return;
    }
    const HT_Renderer_Options& current = device->current_renderer_options();
    switch (step) {
    case Step::create:
        std::printf(" actions %s, standard actions %s\n", registered_actions(*device).c_str(),
                    device->standard_actions() ? "on" : "off");
        break;
    case Step::error_handler:
        std::printf(" plotter output %s\n", run.plotter_output() ? "made" : "missing");
        break;
    case Step::definition:
        std::printf(" colour system %d, actions %s\n", current.get_color_system(),
                    registered_actions(*device).c_str());
        break;
    case Step::configuration:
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
// wrong folder, not a step of the plot that failed, unless no descriptor was
// left to open it by. A build that cannot be loaded throws
// hostsim::BuildLoadRefused, whose line names the file.
struct UnusableBuild {
    UnreadablePlugins problem;
};

// An --entry or --resolution that the build's description file does not
// offer: a bad argument, whose line the option starts.
struct SelectionRefused {
    std::string reason;
};

// The indexes from 0 of a list of the length, as a refusal offers them.
std::string indexes_offered(std::size_t count) {
    if (count == 0) {
        return "it offers none";
    }
    if (count == 1) {
        return "only 0";
    }
    return "one of 0 to " + std::to_string(count - 1);
}

// Refuses an --entry or --resolution that was given and is not in the
// description file that the definition's capabilities come from.
void check_selection(const HT_Plotter_Definition& definition, const Options& options) {
    const HT_Plotter_Capabilities* capabilities = definition.get_plotter_capabilities();
    const HT_ResColorMem_Capabilities* list =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    const std::vector<HT_ResColorMem_Entry> none;
    const std::vector<HT_ResColorMem_Entry>& entries = list ? list->get_entries() : none;
    const std::string file = std::string(options.build->name) + " build's description file";
    const auto entry = static_cast<std::size_t>(options.entry.value_or(0));
    if (options.entry && entry >= entries.size()) {
        throw SelectionRefused{"--entry: no entry " + std::to_string(entry) + " in the " + file +
                               "; " + indexes_offered(entries.size())};
    }
    if (!options.resolution || entry >= entries.size()) {
        return;
    }
    const std::size_t resolutions = entries[entry].resolutions.size();
    const auto resolution = static_cast<std::size_t>(*options.resolution);
    if (resolution >= resolutions) {
        throw SelectionRefused{"--resolution: no resolution " + std::to_string(resolution) +
                               " in entry " + std::to_string(entry) + " of the " + file + "; " +
                               indexes_offered(resolutions)};
    }
}

// A host step as a line names it when memory runs out in it.
const char* step_phrase(Step step) {
    switch (step) {
    case Step::create:
        return "the create step";
    case Step::error_handler:
        return "the error handler step";
    case Step::definition:
        return "the definition step";
    case Step::configuration:
        return "the configuration step";
    case Step::pages:
        return "the pages step";
    case Step::release:
        return "the release step";
    case Step::none:
        break;
    }
    return "";
}

// Plots as the options say; the step it is in is kept in step, to be named
// when memory runs out.
int plot(const Options& options, child_run::KeptStep& step) {
    step = "the check of the plug-in folder";
    if (auto problem = plugin_folder_problem(options.plugins, *options.build)) {
        throw UnusableBuild{std::move(*problem)};
    }
    step = "the loading of the build";
    // A build the host refuses throws hostsim::BuildLoadRefused, whose line
    // names the file and says why.
    const LanguageBuildPlugin plugin(options.plugins, *options.build);
    plugin.run([&] {
        try {
            step = "the making of the plotter definition";
            HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin.make_definition();
            check_selection(*definition, options);
            PlotBuilder()
                .select(options.entry.value_or(0), options.resolution.value_or(0))
                .apply_to(*definition);
            HostRun run(plugin.device_creator(), std::move(definition));
            // Told once the options are known to fit the build.
            step = "the report";
            std::printf("build %s: %s, code page %u\n", options.build->name,
                        plugin_file_name(*options.build).c_str(), options.build->ansi_code_page);
            for (const Step next : {Step::create, Step::error_handler, Step::definition,
                                    Step::configuration, Step::release}) {
                step = step_phrase(next);
                run.drive({}, next);
                tell(next, run);
            }
        } catch (const HT_Exception& error) {
            if (ran_out_of_memory(error)) {
                throw std::bad_alloc();
            }
            throw;
        }
    });
    return 0;
}

// Runs the command line; the step it is in is kept in step.
int run_command(const std::vector<std::string>& arguments, const char* default_plugins,
                child_run::KeptStep& step) {
    Options options;
    options.plugins = default_plugins;
    std::string error;
    switch (parse(arguments, options, error)) {
    case command_line::Parsed::help:
        std::printf("usage: hostsim [--build LETTER] [--entry N] [--resolution N] [--plugins "
                    "FOLDER]\n"
                    "  drives one plot through a language build of the plug-in the way the host "
                    "does\n"
                    "  and tells what the device did at each step; --entry and --resolution "
                    "are\n"
                    "  indexes from 0 into the build's description file\n"
                    "  exit status 0 when every step passes, 1 when one fails or the report "
                    "cannot\n"
                    "  be written, 2 for bad arguments or a plug-in folder or build that cannot "
                    "be\n"
                    "  read or loaded, 3 when the build crashed\n");
        return 0;
    case command_line::Parsed::refused:
        std::fputs(command_line::refusal_line("hostsim", error).c_str(), stderr);
        return command_line::exit_usage;
    case command_line::Parsed::run:
        break;
    }
    // A step that fails after the platform found no descriptor for a file
    // fails for that, whatever the driver or the host made of it.
    const DescriptorShortageMark descriptors;
    try {
        return plot(options, step);
    } catch (const SelectionRefused& refused) {
        std::fputs(command_line::refusal_line("hostsim", refused.reason).c_str(), stderr);
        return command_line::exit_usage;
    } catch (const UnusableBuild& unusable) {
        std::fprintf(stderr, "hostsim: %s\n", unusable.problem.reason.c_str());
        return platform::out_of_descriptors(unusable.problem.error) ? 1 : command_line::exit_usage;
    } catch (const BuildLoadRefused& refused) {
        std::fprintf(stderr, "hostsim: %s\n", descriptors.named_in(refused.what()).c_str());
        return descriptors.since() ? 1 : command_line::exit_usage;
    } catch (const std::bad_alloc&) {
        // Named with the step, below.
        throw;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "hostsim: %s\n", descriptors.named_in(exception.what()).c_str());
    }
    return 1;
}

} // namespace

int run_hostsim_command(int argc, char** argv, const char* default_plugins) {
    child_run::KeptStep step("the check of the arguments");
    const command_line::MemoryShortageEnd shortage_end("hostsim", 1, step.place());
    try {
        return run_command(std::vector<std::string>(argv + 1, argv + argc), default_plugins, step);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "hostsim: memory ran out during %s\n", step.name());
    }
    return 1;
}

} // namespace hostsim
