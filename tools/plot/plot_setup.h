#pragma once

// The plot configuration the plot command hands the driver, as a host's
// user makes it: the paper, the resolution-colour-memory entry of the
// colour mode at the resolution, the copies, the printer model and white
// paper as the background; then the driver's Custom Properties dialog, in
// which the user picks the medium and confirms.
#include <optional>
#include <string>

#include "platform/host/ht_plotter_definition.h"
#include "tools/hostsim/plot_builder.h"
#include "tools/plot/plot_options.h"

namespace plot {

struct Paper {
    std::u16string key;
    std::u16string name;
    double width_mm = 0;
    double height_mm = 0;
    // Not one of the build's sizes: the driver sends its size.
    bool user_defined = false;
};

// The paper the option names among the definition's media sizes, or a
// user-defined size of "WIDTHxHEIGHT" millimetres; with no option, one of
// the picture's size in dots at the resolution (when there is a picture) or
// ISO_A3. False with a one-line reason when there is no such paper (naming
// the build when no --paper named it), or when a size of the user's own
// cannot make a valid job (paper_limits.h).
bool choose_paper(const HT_Plotter_Definition& definition, const PlotOptions& options,
                  const std::optional<std::pair<int, int>>& picture_size, Paper& paper,
                  std::string& error);

// The plot of the options on the paper, the whole paper printable. False
// with a one-line reason when the definition offers no entry for the colour
// mode at the resolution.
bool plot_configuration(const HT_Plotter_Definition& definition, const PlotOptions& options,
                        const Paper& paper, hostsim::PlotBuilder& plot, std::string& error);

// Runs the Custom Properties dialog on the definition with the plot, picks
// the medium of the options (when given) and confirms; the plot then holds
// the settings the dialog stored. The medium chosen is returned in medium.
// False with a one-line reason when the dialog does not list the medium or
// is not confirmed.
bool confirm_custom_properties(HT_Plotter_Definition& definition, const PlotOptions& options,
                               hostsim::PlotBuilder& plot, std::string& medium, std::string& error);

} // namespace plot
