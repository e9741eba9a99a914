// What the user's choices in the Custom Properties dialog change: the lists
// that depend on them, the colour controls, and the settings OK writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/win/message_boxes.h"
#include "shared/clip_id.h"
#include "tests/ui/custom_settings_fixture.h"
#include "ui/resource_ids.h"

namespace {

using namespace settings_fixture;
using enum CustomKey;
using dialog_driver::DialogDriver;

// The settings OK writes after the script, for those the case names.
struct Case {
    const char* name;
    std::int32_t depth;
    // Values laid over stored_settings() before the run.
    Settings stored;
    std::function<void(DialogDriver&)> act;
    // Only these keys are compared with what OK wrote; any other key is left unchecked.
    Settings expected;
};

class CustomSettingsHandlersTest : public CustomSettingsTest {
  protected:
    // written.at throws if OK did not write an expected key, which fails the case.
    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        Plot plot;
        plot.color_depth = c.depth;
        plot.items = with(stored_settings(), c.stored);
        ASSERT_EQ(run_dialog(plot,
                             [&](DialogDriver& driver) {
                                 c.act(driver);
                                 driver.click(IDOK);
                             }),
                  IDOK);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(written.at(key), value) << "key " << static_cast<int>(key);
        }
    }
};

TEST_F(CustomSettingsHandlersTest, ListChangesRebuildWhatDependsOnThem) {
    const Case cases[] = {
        {"media change to a line drawing medium offering Color (CAD) only",
         4,
         {},
         [](DialogDriver& d) {
             // Row 2 is Gamma, which offers only CAD and BK ink, so a colour device lists Color
             // (CAD) alone.
             d.select(IDC_MEDIA_TYPE, 2);
             EXPECT_EQ(d.items(IDC_COLOR_MODE), std::vector<std::u16string>{u"Color (CAD)"});
             EXPECT_EQ(d.selected(IDC_COLOR_MODE), 0);
         },
         {{Paper_Kind, 2},
          {ClipID, clip_id_setting(gamma)},
          {PriorityPicture, 0},
          {ClipOptMode, 2},
          {PrintQuality, 0},
          {ClipPrintMethod, 2},
          {ColorMode, 0},
          {SelectedColor, 1}}},
        {"media change to a line drawing medium offering both colour modes",
         4,
         {{Paper_Kind, 1}, {ClipID, beta}},
         [](DialogDriver& d) { d.select(IDC_MEDIA_TYPE, 0); },
         {{ClipID, alpha},
          {PriorityPicture, 1},
          {ClipOptMode, 2},
          {PrintQuality, 0},
          {ColorMode, 1},
          {SelectedColor, 1}}},
        {"media change to a medium without line drawing",
         4,
         {},
         [](DialogDriver& d) { d.select(IDC_MEDIA_TYPE, 1); },
         {{ClipID, beta},
          {PriorityPicture, 0},
          {ClipOptMode, 4},
          {PrintQuality, 1},
          {ClipPrintMethod, 2},
          {ColorMode, 0},
          {SelectedColor, 0}}},
        {"media change on a grey device",
         -4,
         {},
         [](DialogDriver& d) { d.select(IDC_MEDIA_TYPE, 2); },
         {{ColorMode, 0}, {SelectedMono, 0}, {SelectedColor, 1}}},
        {"a priority change goes back to the first colour mode",
         4,
         {},
         [](DialogDriver& d) {
             // Picking Image and then Line Drawing/Text again sets ColorMode to 0, although the
             // stored value was 1.
             d.select(IDC_PRINT_PRIORITY, 0);
             d.select(IDC_PRINT_PRIORITY, 1);
         },
         {{PriorityPicture, 1},
          {ClipOptMode, 2},
          {PrintQuality, 0},
          {ClipPrintMethod, 2},
          {ColorMode, 0},
          {SelectedColor, 0}}},
        {"a quality change keeps the colour mode",
         4,
         {},
         [](DialogDriver& d) { d.select(IDC_PRINT_QUALITY, 0); },
         {{PrintQuality, 0},
          {ClipPrintMethod, 2},
          {ClipRes, 1},
          {ColorMode, 1},
          {SelectedColor, 1}}},
        {"a quality change on a grey device keeps BK ink",
         -4,
         {{ColorMode, 1}, {SelectedMono, 0}},
         [](DialogDriver& d) { d.select(IDC_PRINT_QUALITY, 0); },
         {{PrintQuality, 0}, {ColorMode, 1}, {SelectedMono, 0}}},
    };
    // Each case opens a fresh dialog on a fresh plot, so no case sees another's choices.
    for (const Case& c : cases) {
        check(c);
    }
}

TEST_F(CustomSettingsHandlersTest, ColorCadDisablesColorMatchingAndKeepsItsValue) {
    check({"",
           4,
           {{ColorMode, 0}, {SelectedColor, 0}, {ColorMatch, 2}},
           [](DialogDriver& d) {
               EXPECT_TRUE(d.enabled(IDC_COLOR_MATCHING));
               EXPECT_EQ(d.items(IDC_COLOR_MATCHING).size(), 4u);
               // The stored ColorMatch 2 opens as row 2.
               EXPECT_EQ(d.selected(IDC_COLOR_MATCHING), 2);
               // Picks row 3 so the test can check that the value survives the switch to CAD.
               d.select(IDC_COLOR_MATCHING, 3);
               d.select(IDC_COLOR_MODE, 1);
               EXPECT_FALSE(d.enabled(IDC_COLOR_MATCHING));
               EXPECT_FALSE(d.enabled(IDC_COLOR_MATCHING_LABEL));
               // While Color (CAD) is in force, the list is emptied as well as disabled.
               EXPECT_TRUE(d.items(IDC_COLOR_MATCHING).empty());
               d.select(IDC_COLOR_MODE, 0);
               EXPECT_EQ(d.selected(IDC_COLOR_MATCHING), 3);
               // OK is pressed in Color (CAD), yet ColorMatch is still written as 3.
               d.select(IDC_COLOR_MODE, 1);
           },
           {{ColorMatch, 3}, {SelectedColor, 1}}});
}

// The slider shows and sets the brightness of the colour mode in force.
TEST_F(CustomSettingsHandlersTest, SliderMovesTheBrightnessOfTheColourMode) {
    struct Slide {
        std::int32_t depth;
        int color_mode;
        CustomKey moved;
        // Dragged past an end of the range, the thumb stops there.
        int dragged_to;
        std::int32_t position;
    };
    const Settings stored = stored_settings();
    // On a colour device, mode 0 moves BrightColor and mode 1 moves BrightCAD. Depth -4 with mode
    // 0 moves BrightMono, and depth -256 with mode 1 moves BrightBkink. Dragging to 9 stops at 4
    // and dragging to -1 stops at 0.
    for (const Slide& s : {Slide{4, 0, BrightColor, 9, 4}, Slide{4, 1, BrightCAD, 9, 4},
                           Slide{-4, 0, BrightMono, 9, 4}, Slide{-256, 1, BrightBkink, -1, 0}}) {
        // All four brightnesses start as stored and only the moved one changes, so a write to the
        // wrong key fails the case.
        Settings expected = {{BrightColor, stored.at(BrightColor)},
                             {BrightCAD, stored.at(BrightCAD)},
                             {BrightMono, stored.at(BrightMono)},
                             {BrightBkink, stored.at(BrightBkink)}};
        expected[s.moved] = s.position;
        check({"",
               s.depth,
               {},
               [&](DialogDriver& d) {
                   d.select(IDC_COLOR_MODE, s.color_mode);
                   // Before the drag, the slider shows the stored value of the key in force, for
                   // example BrightCAD 3.
                   EXPECT_EQ(d.slider(IDC_BRIGHTNESS), stored.at(s.moved));
                   d.slide(IDC_BRIGHTNESS, s.dragged_to);
                   EXPECT_EQ(d.slider(IDC_BRIGHTNESS), s.position);
               },
               expected});
    }
}

TEST_F(CustomSettingsHandlersTest, MonochromeHasNoColourModesAndNoBrightness) {
    check({"",
           -2,
           {},
           [](DialogDriver& d) {
               EXPECT_FALSE(d.enabled(IDC_COLOR_MODE));
               EXPECT_TRUE(d.items(IDC_COLOR_MODE).empty());
               for (const int id :
                    {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, IDC_BRIGHTNESS_DARK,
                     IDC_BRIGHTNESS_LIGHT, IDC_BRIGHTNESS_DARK_ICON, IDC_BRIGHTNESS_LIGHT_ICON}) {
                   EXPECT_FALSE(d.enabled(id)) << id;
               }
               // With depth -2 the slider rests at 2, which is neither stored brightness. OK still
               // writes BrightMono 0 and BrightBkink 4 as stored.
               EXPECT_EQ(d.slider(IDC_BRIGHTNESS), 2);
               EXPECT_FALSE(d.enabled(IDC_COLOR_MATCHING));
               EXPECT_FALSE(d.enabled(IDC_PALE_COLOR));
           },
           {{BrightMono, 0}, {BrightBkink, 4}}});
}

TEST_F(CustomSettingsHandlersTest, PaleColourBoxTogglesTheEmphasisOfTheColourMode) {
    // StrongColor 0 opens unchecked. One click checks it and writes StrongColor 1, while StrongCAD
    // keeps its stored 1.
    check({"Color",
           4,
           {{ColorMode, 0}, {SelectedColor, 0}},
           [](DialogDriver& d) {
               EXPECT_FALSE(d.checked(IDC_PALE_COLOR));
               d.click(IDC_PALE_COLOR);
               EXPECT_TRUE(d.checked(IDC_PALE_COLOR));
           },
           {{StrongColor, 1}, {StrongCAD, 1}}});
    // StrongCAD's stored 1 opens checked. Three clicks leave it unchecked, and switching to Color
    // shows StrongColor 0, so both are written as 0.
    check({"Color (CAD)",
           4,
           {},
           [](DialogDriver& d) {
               EXPECT_TRUE(d.checked(IDC_PALE_COLOR));
               d.click(IDC_PALE_COLOR);
               d.click(IDC_PALE_COLOR);
               d.click(IDC_PALE_COLOR);
               EXPECT_FALSE(d.checked(IDC_PALE_COLOR));
               d.select(IDC_COLOR_MODE, 0);
               EXPECT_FALSE(d.checked(IDC_PALE_COLOR)) << "Color's own emphasis";
           },
           {{StrongColor, 0}, {StrongCAD, 0}}});
    // On a grey device the box is disabled and unchecked even though StrongColor is 1, and both
    // values are written as stored.
    check({"grey",
           -4,
           {{StrongColor, 1}},
           [](DialogDriver& d) {
               EXPECT_FALSE(d.enabled(IDC_PALE_COLOR));
               EXPECT_FALSE(d.checked(IDC_PALE_COLOR));
           },
           {{StrongColor, 1}, {StrongCAD, 1}}});
}

// The model's media database gone or spoilt while the dialog is open: the
// first handler that rebuilds a list shows the not-installed box, owned by
// the dialog, and ends the dialog without writing anything.
TEST_F(CustomSettingsHandlersTest, ListThatCannotBeRebuiltEndsTheDialogUnconfirmed) {
    const struct {
        const char* name;
        std::function<void(DialogDriver&)> act;
    } handlers[] = {
        {"media change", [](DialogDriver& d) { d.select(IDC_MEDIA_TYPE, 1); }},
        {"priority change", [](DialogDriver& d) { d.select(IDC_PRINT_PRIORITY, 0); }},
        {"quality change", [](DialogDriver& d) { d.select(IDC_PRINT_QUALITY, 0); }},
        {"Defaults", [](DialogDriver& d) { d.click(IDC_CUSTOM_DEFAULTS); }},
    };
    // Device_ID 1: the TK2200's file.
    const std::filesystem::path file = printers.database_path("LXDB2200.CIP");
    // The intact file is copied aside so that each run can start from it.
    const std::filesystem::path kept = file.string() + ".kept";
    std::filesystem::copy_file(file, kept);
    const struct {
        const char* name;
        std::function<void()> spoil;
    } losses[] = {
        {"removed", [&] { std::filesystem::remove(file); }},
        {"cut short", [&] { std::filesystem::resize_file(file, 100); }},
    };
    for (const auto& loss : losses) {
        for (const auto& handler : handlers) {
            SCOPED_TRACE(testing::Message() << loss.name << ", " << handler.name);
            // Restores the intact file before each pairing, since the last run removed or
            // truncated it.
            std::filesystem::copy_file(kept, file,
                                       std::filesystem::copy_options::overwrite_existing);
            // Cleared so that the count below covers only this run's message boxes.
            platform::clear_message_boxes();
            HWND dialog = nullptr;
            EXPECT_EQ(run_dialog({},
                                 [&](DialogDriver& d) {
                                     // Captured so the box's owner can be compared with the dialog
                                     // window.
                                     dialog = d.window();
                                     // The file is spoilt only after the dialog has opened, so
                                     // opening read it intact and only the handler meets the loss.
                                     loss.spoil();
                                     handler.act(d);
                                     // The dialog has already ended inside the script, before any
                                     // OK could be pressed.
                                     EXPECT_TRUE(d.ended());
                                 }),
                      IDCANCEL);
            EXPECT_TRUE(writes.empty());
            ASSERT_EQ(platform::message_boxes().size(), 1u);
            const platform::MessageBoxRecord& box = platform::message_boxes()[0];
            EXPECT_EQ(box.owner, dialog);
            EXPECT_EQ(box.caption, u"Printing failed.");
            EXPECT_EQ(box.type, MB_ICONERROR);
            EXPECT_EQ(box.text, u"The Tessaplot Printer Driver for TK2200 is either not installed "
                                u"correctly or not installed at all. Please install.");
        }
    }
}

} // namespace
