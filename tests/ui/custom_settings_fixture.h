#pragma once

// The Custom Properties dialog run on a plot's definition as the host hands
// it over, on one media database for every model:
//
//   index  id      name    paper source  priorities (colour modes; qualities at 300 dpi)
//   0      301     Alpha   0             Image (Color, Monochrome; High, Standard),
//                                        Line Drawing/Text (Color, CAD, Monochrome,
//                                        BK ink; Standard, Draft, default Standard)
//   1      302     Beta    0             Image (Color, Monochrome; High, Standard,
//                                        default Standard)
//   2      0x8001  Gamma   0             Line Drawing/Text (CAD, BK ink; Standard)
//   -      303     Delta   3             Line Drawing/Text (Color, Monochrome; Standard)
#include <cstdint>
#include <map>
#include <vector>

#include "platform/host/configuration_parts.h"
#include "platform/host/ht_plotter_definition.h"
#include "shared/custom_keys.h"
#include "tests/ui/list_builder_fixture.h"

namespace settings_fixture {

inline constexpr std::uint16_t alpha = 301;
inline constexpr std::uint16_t beta = 302;
inline constexpr std::uint16_t gamma = 0x8001;

using Settings = std::map<CustomKey, std::int32_t>;

// The 27 settings the dialog shows.
const std::vector<CustomKey>& shown_keys();

// Stored settings of a plot on Alpha, Line Drawing/Text, Draft, Color (CAD),
// with distinct values for the settings no list chooses.
Settings stored_settings();

// The settings with some replaced.
Settings with(Settings settings, const Settings& changes);

struct Plot {
    std::int32_t color_depth = 4;
    const char16_t* media_source = u"P0";
    Settings items = stored_settings();
    // A custom capability for every shown setting, or none at all.
    bool capabilities = true;
};

} // namespace settings_fixture

class CustomSettingsTest : public ListBuilderTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the dialog on a definition of the plot; the script acts as the
    // user. The items it wrote are in `written`.
    INT_PTR run_dialog(const settings_fixture::Plot& plot, const dialog_test::Script& script);
    // Runs the dialog and presses OK at once: what it writes is what it
    // opened with.
    settings_fixture::Settings reopened(const settings_fixture::Plot& plot);

    // The items of the last run's configuration.
    settings_fixture::Settings stored() const;

    HT_Smart_Pointer<HT_Plotter_Definition> definition;
    std::vector<custom_data_writes::Write> writes;
    settings_fixture::Settings written;
};
