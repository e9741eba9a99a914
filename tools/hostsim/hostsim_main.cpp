// hostsim: drives one plot through a language build of the plug-in the way
// the host does, and tells what the device did at each step.
//
//   hostsim [--build LETTER] [--entry N] [--resolution N] [--plugins FOLDER]
//
// LETTER picks the build (f, s, i, e, c, k, j; e by default), N the
// resolution-colour-memory entry of its description file and the resolution
// of that entry (0 by default). FOLDER holds the builds (the build tree's
// plugins folder by default). Exits with 1 and the reason when a step fails.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/hostsim/host_run.h"
#include "tools/hostsim/plot_builder.h"

namespace {

struct Options {
    const LanguageBuild* build = &language_builds::english;
    int entry = 0;
    int resolution = 0;
    std::filesystem::path plugins = RSTDV_PLUGIN_DIR;
};

bool number_in(std::string_view text, int& value) {
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size();
}

const LanguageBuild* build_of(std::string_view letter) {
    for (const LanguageBuild* build : language_builds::all()) {
        if (letter.size() == 1 && build->letter == static_cast<char16_t>(letter[0])) {
            return build;
        }
    }
    return nullptr;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--build") {
            options.build = build_of(value);
            if (options.build == nullptr) {
                return false;
            }
        } else if (name == "--entry") {
            if (!number_in(value, options.entry)) {
                return false;
            }
        } else if (name == "--resolution") {
            if (!number_in(value, options.resolution)) {
                return false;
            }
        } else if (name == "--plugins") {
            options.plugins = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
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

int plot(const Options& options) {
    const hostsim::LanguageBuildPlugin plugin(options.plugins, *options.build);
    std::printf("build %s: %s, code page %u\n", options.build->name,
                hostsim::plugin_file_name(*options.build).c_str(), options.build->ansi_code_page);
    HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin.make_definition();
    hostsim::PlotBuilder().select(options.entry, options.resolution).apply_to(*definition);
    hostsim::HostRun run(plugin.device_creator(), std::move(definition));
    for (const hostsim::Step step :
         {hostsim::Step::create, hostsim::Step::error_handler, hostsim::Step::definition,
          hostsim::Step::configuration, hostsim::Step::release}) {
        run.drive({}, step);
        tell(step, run);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: hostsim [--build LETTER] [--entry N] [--resolution N] "
                             "[--plugins FOLDER]\n");
        return 2;
    }
    try {
        return plot(options);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "hostsim: %s\n", exception.what());
    }
    return 1;
}
