/*
 * Builds the plot configuration a host's user would make. choose_paper settles the paper from
 * --paper, from the picture's pixel size at the resolution, or from ISO_A3. plot_configuration
 * needs that Paper: it finds the resolution-colour-memory entry of the colour mode at the
 * resolution and fills the PlotBuilder with the paper, fresh driver settings, the copies, the
 * model and the background. confirm_custom_properties then runs the driver's dialog on a builder
 * through a scripted dialog user that picks the medium and presses OK or Cancel. Each step returns
 * false with a one-line reason in error.
 */
#include "tools/plot/plot_setup.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text/utf.h"
#include "platform/win/modal_loop.h"
#include "platform/win/user_input.h"
#include "platform/win/window_manager.h"
#include "shared/custom_keys.h"
#include "shared/plot_choices.h"
#include "tools/command_line/command_line.h"
#include "tools/dialog_driver/dialog_driver.h"
#include "tools/hostsim/custom_properties.h"
#include "tools/plot/paper_limits.h"
#include "ui/resource_ids.h"

namespace plot {

namespace {

// Turns picture pixels into millimetres at one pixel a dot: 4800 pixels at 600 dpi give 4800 x
// 25.4 / 600 = 203.2 mm.
constexpr double millimetres_per_inch = 25.4;
// The background setting holds 0x00BBGGRR: white paper.
constexpr std::int32_t white_background = 0x00FFFFFF;

// "594x841" or "60.5x40" in millimetres: two finite numbers, which the size
// rule then judges ("0x0" is a size, too small).
bool size_in(const std::string& text, double& width, double& height) {
    // The first 'x' splits the text, so in "1x2x3" the height parse stops at the second x,
    // height_end falls short of end and the text is refused.
    const auto by = text.find('x');
    if (by == std::string::npos) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [width_end, width_status] = std::from_chars(text.data(), text.data() + by, width);
    const auto [height_end, height_status] = std::from_chars(text.data() + by + 1, end, height);
    // Each number must fill its whole side of the x, so " 60x40" or "60mmx40" fail; from_chars
    // accepts "inf" and "nan", which isfinite then rejects.
    return width_status == std::errc() && width_end == text.data() + by &&
           height_status == std::errc() && height_end == end && std::isfinite(width) &&
           std::isfinite(height);
}

// The key is UserDefinedMetric for every such size; only the name carries the dimensions, e.g. 594
// x 841 gives "UserDefinedMetric (594.00 x 841.00 MM)".
Paper user_defined_paper(double width, double height) {
    char name[96];
    std::snprintf(name, sizeof name, "UserDefinedMetric (%.2f x %.2f MM)", width, height);
    return {u"UserDefinedMetric", platform::from_utf8(name), width, height, true};
}

// Joins the build's paper keys with ", " for error messages; empty when there are no media
// capabilities.
std::string paper_keys(const HT_Media_Capabilities* media) {
    std::string keys;
    if (media != nullptr) {
        for (const HT_Media_Size& size : media->get_media_sizes()) {
            keys += (keys.empty() ? "" : ", ") + platform::to_utf8(size.key);
        }
    }
    return keys;
}

// What a plot configuration holds for the driver's settings before the user
// first confirms its Custom Properties: an item of every setting, each with
// the value the dialog shows for a setting without one.
void add_fresh_settings(hostsim::PlotBuilder& plot) {
    // Every key of CustomKeyTable except the RASTER_ ones gets an item: keys starting with Bright
    // get 2, SelectedColor and SelectedMono get 1, all others 0. RASTER_RGB_Back_Color is set on
    // its own in plot_configuration.
    for (const char16_t* key : CustomKeyTable) {
        const std::u16string_view name = key;
        if (name.starts_with(u"RASTER_")) {
            continue;
        }
        const bool bright = name.starts_with(u"Bright");
        const bool selected = name == u"SelectedColor" || name == u"SelectedMono";
        plot.custom_item(key, bright ? 2 : selected ? 1 : 0);
    }
}

// Together with colour_depth_of, gives the pair an entry must match exactly for the mode: colour
// (1, 4), grey (1, -4), monochrome (2, -2).
int colour_system_of(ColourMode mode) {
    return mode == ColourMode::monochrome ? 2 : 1;
}

int colour_depth_of(ColourMode mode) {
    switch (mode) {
    case ColourMode::colour:
        return 4;
    case ColourMode::grey:
        return -4;
    case ColourMode::monochrome:
        return -2;
    }
    // Only a value outside the three enumerators reaches here.
    return 0;
}

} // namespace

bool choose_paper(const HT_Plotter_Definition& definition, const PlotOptions& options,
                  const std::optional<std::pair<int, int>>& picture_size, Paper& paper,
                  std::string& error) {
    // An explicit --paper wins over the picture; otherwise the picture fixes the paper, e.g. 4800
    // x 7200 pixels at 600 dpi give 203.2 x 304.8 mm, which must still pass the size rule.
    if (!options.paper && picture_size) {
        const double width = picture_size->first * millimetres_per_inch / options.resolution;
        const double height = picture_size->second * millimetres_per_inch / options.resolution;
        if (const auto problem = paper_size_problem(width, height)) {
            error = command_line::quoted(options.image.value_or("the picture")) + " is " +
                    std::to_string(picture_size->first) + " x " +
                    std::to_string(picture_size->second) + " pixels, " + millimetres_text(width) +
                    " x " + millimetres_text(height) + " mm at " +
                    std::to_string(options.resolution) + " dpi: " + *problem;
            return false;
        }
        paper = user_defined_paper(width, height);
        return true;
    }
    const std::string wanted = options.paper.value_or("ISO_A3");
    double width = 0;
    double height = 0;
    // A WIDTHxHEIGHT text is taken as a user size before the build's keys are searched.
    if (size_in(wanted, width, height)) {
        if (const auto problem = paper_size_problem(width, height)) {
            error = "--paper: " + command_line::printable(wanted) + " mm is " + *problem;
            return false;
        }
        paper = user_defined_paper(width, height);
        return true;
    }
    const HT_Plotter_Capabilities* capabilities = definition.get_plotter_capabilities();
    const HT_Media_Capabilities* media =
        capabilities ? capabilities->get_media_capabilities() : nullptr;
    const HT_Media_Size* size =
        media ? media->find_media_size(platform::from_utf8(wanted)) : nullptr;
    // An unknown key the user gave is blamed on --paper; an unknown default ISO_A3 is blamed on
    // the build, since the user named no paper.
    if (size == nullptr && options.paper) {
        error = "--paper: no paper " + command_line::quoted_text(wanted) +
                "; give WIDTHxHEIGHT in millimetres or one of " + paper_keys(media);
        return false;
    }
    if (size == nullptr) {
        error = std::string("the ") + options.build->name + " build lists no paper " +
                command_line::quoted_text(wanted) +
                ", the paper of a plot without --paper; give --paper WIDTHxHEIGHT in "
                "millimetres or one of " +
                paper_keys(media);
        return false;
    }
    // A listed size keeps the build's own key, name and dimensions and is not user-defined, so
    // plot_configuration declares no media size for it.
    paper = {size->key, size->name, size->width_mm, size->height_mm, false};
    return true;
}

bool plot_configuration(const HT_Plotter_Definition& definition, const PlotOptions& options,
                        const Paper& paper, hostsim::PlotBuilder& plot, std::string& error) {
    const HT_Plotter_Capabilities* capabilities = definition.get_plotter_capabilities();
    const HT_ResColorMem_Capabilities* entries =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    // Finds the first entry, in table order, whose colour system and depth match the mode and that
    // lists the resolution; chosen holds (entry index, resolution index), and the outer loop stops
    // once it is set.
    std::optional<std::pair<int, int>> chosen;
    if (entries != nullptr) {
        const auto& all = entries->get_entries();
        for (std::size_t entry = 0; entry < all.size() && !chosen; ++entry) {
            if (all[entry].color_system != colour_system_of(options.colour_mode) ||
                all[entry].color_depth != colour_depth_of(options.colour_mode)) {
                continue;
            }
            for (std::size_t i = 0; i < all[entry].resolutions.size(); ++i) {
                if (whole_dots_per_inch(all[entry].resolutions[i]) == options.resolution) {
                    chosen = {static_cast<int>(entry), static_cast<int>(i)};
                    break;
                }
            }
        }
    }
    if (!chosen) {
        error = std::string("the driver offers no ") + colour_mode_name(options.colour_mode) +
                " printing at " + std::to_string(options.resolution) + " dpi";
        return false;
    }
    // Only a user-defined size is declared with its dimensions before media(paper.key) selects it;
    // a listed size is selected by its key alone.
    if (paper.user_defined) {
        plot.media_size(paper.key, paper.name, paper.width_mm, paper.height_mm);
    }
    // The fresh settings are added before the explicit items below, so Device_ID and the
    // background come after them.
    add_fresh_settings(plot);
    // The printable area spans the whole paper; Device_ID comes from the model, e.g. TK2200 gives
    // (2200 - 2100) / 100 = 1.
    plot.media(paper.key)
        .printable_area(
            {0, static_cast<float>(paper.width_mm), 0, static_cast<float>(paper.height_mm)})
        .select(chosen->first, chosen->second)
        .copies(options.copies)
        .custom_item(u"Device_ID", (options.model - 2100) / 100)
        .custom_item(u"RASTER_RGB_Back_Color", white_background);
    return true;
}

bool confirm_custom_properties(HT_Plotter_Definition& definition, const PlotOptions& options,
                               hostsim::PlotBuilder& plot, std::string& medium,
                               std::string& error) {
    // The lambda runs inside edit_custom_properties and fills offered, listed and medium by
    // reference; set_dialog_user(nullptr) afterwards keeps a later dialog from being driven by it
    // once these locals are gone.
    std::vector<std::string> offered;
    // Without --medium there is nothing to look for, so listed starts true and the dialog is
    // confirmed with whatever medium it shows.
    bool listed = !options.medium.has_value();
    platform::set_dialog_user([&](HWND dialog) {
        const dialog_driver::DialogDriver user(dialog);
        for (const std::u16string& item : user.items(IDC_MEDIA_TYPE)) {
            offered.push_back(platform::to_utf8(item));
        }
        // The medium is selected only when its name matches and the list is enabled; a matching
        // name in a disabled list counts as not listed.
        for (std::size_t i = 0; i < offered.size() && !listed; ++i) {
            if (offered[i] == *options.medium && user.enabled(IDC_MEDIA_TYPE)) {
                platform::user_input::select_item(GetDlgItem(dialog, IDC_MEDIA_TYPE),
                                                  static_cast<int>(i));
                listed = true;
            }
        }
        // The medium is read back after any selection, so it reports what the dialog shows even
        // without --medium; a selection out of range leaves medium unchanged.
        const int selected = user.selected(IDC_MEDIA_TYPE);
        if (selected >= 0 && static_cast<std::size_t>(selected) < offered.size()) {
            medium = offered[static_cast<std::size_t>(selected)];
        }
        // A medium that is not listed presses Cancel instead of OK.
        platform::user_input::click(GetDlgItem(dialog, listed ? IDOK : IDCANCEL));
    });
    const bool confirmed = hostsim::edit_custom_properties(definition, plot);
    platform::set_dialog_user(nullptr);
    // A missing medium is reported ahead of the unconfirmed dialog, because the Cancel came from
    // the lambda itself.
    if (!listed) {
        std::string names;
        for (const std::string& name : offered) {
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        }
        error = "--medium: the " + std::string(options.build->name) + " build lists no medium " +
                command_line::quoted_text(*options.medium) + " for the TK" +
                std::to_string(options.model) + "; it lists " + names;
        return false;
    }
    if (!confirmed) {
        error = "the Custom Properties dialog was not confirmed";
        return false;
    }
    return true;
}

} // namespace plot
