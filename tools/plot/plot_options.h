#pragma once

// The options of the plot command.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/builds/language_build.h"
#include "tools/command_line/command_line.h"

namespace plot {

enum class ColourMode { colour, grey, monochrome };

struct PlotOptions {
    std::filesystem::path output = "out";
    const LanguageBuild* build = &language_builds::english;
    int model = 2200;
    int resolution = 300;
    ColourMode colour_mode = ColourMode::colour;
    // As the build's Custom Properties dialog lists it (UTF-8); none: the
    // medium the dialog opens with.
    std::optional<std::string> medium;
    // A paper size of the build, or WIDTHxHEIGHT in millimetres; none: the
    // picture's size with --image, else ISO_A3.
    std::optional<std::string> paper;
    int copies = 1;
    std::optional<std::filesystem::path> image;
    // The folder of the language builds; empty: the one they were built
    // into. No option sets it: tests plot with builds of their own.
    std::filesystem::path plugins;
};

extern const char* const plot_usage;

// Reads the arguments (without the program name); on refused, error holds
// one line.
command_line::Parsed parse_plot_options(const std::vector<std::string>& arguments,
                                        PlotOptions& options, std::string& error);

// "colour", "grey" or "monochrome".
const char* colour_mode_name(ColourMode mode);

} // namespace plot
