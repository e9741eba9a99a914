/*
 * Parses the plot command's options into PlotOptions, and supplies the usage text and the names of
 * the colour modes. parse_plot_options lists each known option with the phrase that names its
 * value and a check that stores that value in options, then hands the list to command_line::parse.
 * A check that returns false leaves its refusal in reason. Options that are not given keep the
 * defaults of PlotOptions.
 */
#include "tools/plot/plot_options.h"

#include "tools/hostsim/language_build_plugin.h"

namespace plot {

// The defaults in parentheses match the initial values of PlotOptions, so a change to one needs
// the same change in the other.
const char* const plot_usage =
    "usage: plot [OPTIONS]\n"
    "  plots a drawing through a language build of the driver the way the CAD host does,\n"
    "  writes the printer job, checks it with the job inspector and writes a picture of\n"
    "  what would print\n"
    "  --output FOLDER     where the job, the picture and the driver's files go (out)\n"
    "  --build LETTER      the language build: f, s, i, e, c, k or j (e, English)\n"
    "  --model MODEL       TK2100, TK2200 or TK2300 (TK2200)\n"
    "  --resolution DPI    300 or 600 (300)\n"
    "  --colour MODE       colour, grey or monochrome (colour)\n"
    "  --medium NAME       a medium as the build's Custom Properties dialog lists it (the\n"
    "                      one the dialog opens with)\n"
    "  --paper SIZE        a paper size of the build such as ISO_A1, or WIDTHxHEIGHT in\n"
    "                      millimetres (ISO_A3; with --image the picture's size)\n"
    "  --copies N          1 to 999 (1)\n"
    "  --image FILE.png    plots the picture, one pixel per dot, instead of the sample\n"
    "                      drawing\n"
    "  exit status 0 when the job was written and keeps every rule, 1 when the plot\n"
    "  failed, 2 for bad arguments, a file that cannot be read or a language build that\n"
    "  cannot be loaded, 3 when the language build crashed\n";

command_line::Parsed parse_plot_options(const std::vector<std::string>& arguments,
                                        PlotOptions& options, std::string& error) {
    // Each check captures options by reference and writes into it when parse reaches that option.
    const std::vector<command_line::Option> known = {
        {"--output", "a folder", command_line::into(options.output)},
        {"--build", "a letter",
         [&](const std::string& value, std::string& reason) {
             // A null build refuses the option; language_build_of is left to explain why in
             // reason.
             options.build = hostsim::language_build_of(value, reason);
             return options.build != nullptr;
         }},
        {"--model", "a model",
         [&](const std::string& value, std::string& reason) {
             // The whole name is compared, case included, so TK2200 gives 2200, while tk2200 or a
             // bare 2200 is refused.
             for (const int model : {2100, 2200, 2300}) {
                 if (value == "TK" + std::to_string(model)) {
                     options.model = model;
                     return true;
                 }
             }
             reason = "no model " + command_line::quoted_text(value) +
                      "; the models are TK2100, TK2200 and TK2300";
             return false;
         }},
        {"--resolution", "a resolution",
         [&](const std::string& value, std::string& reason) {
             // Any value other than 300 or 600 leaves the resolution at 0. Reason is written even
             // for a valid value, and only the returned value decides whether it is refused.
             options.resolution = value == "300" ? 300 : value == "600" ? 600 : 0;
             reason = "no resolution " + command_line::quoted_text(value) +
                      "; the resolutions are 300 and 600";
             return options.resolution != 0;
         }},
        {"--colour", "a colour mode",
         [&](const std::string& value, std::string& reason) {
             for (const ColourMode mode :
                  {ColourMode::colour, ColourMode::grey, ColourMode::monochrome}) {
                 // The accepted spellings are exactly the strings that colour_mode_name returns,
                 // so renaming a mode there changes what this option accepts.
                 if (value == colour_mode_name(mode)) {
                     options.colour_mode = mode;
                     return true;
                 }
             }
             reason = "no colour mode " + command_line::quoted_text(value) +
                      "; the modes are colour, grey and monochrome";
             return false;
         }},
        {"--medium", "a medium", command_line::into(options.medium)},
        {"--paper", "a paper size", command_line::into(options.paper)},
        {"--copies", "a number",
         [&](const std::string& value, std::string& reason) {
             // The range of 1 to 999 matches the one the usage text states.
             return command_line::number_in(value, 1, 999, options.copies, reason);
         }},
        {"--image", "a file name", command_line::into(options.image)},
    };
    return command_line::parse(arguments, known, command_line::refuse_operand, error);
}

const char* colour_mode_name(ColourMode mode) {
    switch (mode) {
    case ColourMode::colour:
        return "colour";
    case ColourMode::grey:
        return "grey";
    case ColourMode::monochrome:
        return "monochrome";
    }
    // Reached only for a value outside the three enumerators, because the switch covers each of
    // them and has no default.
    return "";
}

} // namespace plot
