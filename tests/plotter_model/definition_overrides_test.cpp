/*
 * Tests the raster plotter definition's overrides. It checks that the definition offers its own
 * configuration dialog and help file. It checks that get_true_device_colors answers true, and
 * overwrites palette entry 0, only when the selected entry is the one the cases call bitonal and
 * every part it reads is present. It checks that CustomConfigure shows the custom properties
 * dialog through a replaceable maker. CustomConfigureTest installs the KeepingDialog maker and the
 * program dialog templates in SetUp and removes both in TearDown. KeepingDialog writes what it saw
 * at set-up into static fields, which the tests read once CustomConfigure has returned.
 */
#include <string>

#include "platform/win/dialog_template.h"
#include "plotter_model/custom_properties_dialog.h"
#include "plotter_model/rasterpldef.h"
#include "resources/builds/language_build.h"
#include "tests/support/plotter_model/definition_fixture.h"

namespace {

class DefinitionOverridesTest : public DefinitionTest {};

TEST_F(DefinitionOverridesTest, OffersItsOwnDialogAndItsHelpFile) {
    const auto definition = make_definition();
    EXPECT_TRUE(definition->Custom_Config_UI_Available());
    HT_String file;
    HT_String topic;
    EXPECT_TRUE(definition->get_driver_hints_helpfile(file, topic));
    EXPECT_EQ(file.str(), u"drv_hq4e.chm");
    EXPECT_EQ(topic.str(), u"SHT000100");
}

// The host's palette with every entry a colour of its own.
HT_Smart_Pointer<HT_Palette> marked_palette() {
    HT_Smart_Pointer<HT_Palette> palette(host_new<HT_Palette>());
    for (int index = 0; index < HT_Palette::size; ++index) {
        // Only the first component follows the index and the other three are the same for every
        // entry, so a test can tell entry 0 from entry 1 after the call.
        palette->set_entry(index, static_cast<std::uint8_t>(index), 1, 2, 3);
    }
    return palette;
}

TEST_F(DefinitionOverridesTest, TrueDeviceColoursOnlyForTheBitonalEntry) {
    // The three entries differ in their second field, and only the one with -2 is expected to give
    // true; the last three cases select an index outside the list, or use an empty list, and must
    // give false and leave the palette as it was.
    const std::vector<HT_ResColorMem_Entry> entries = {{0, 256, {}}, {1, 4, {}}, {2, -2, {}}};
    struct Case {
        const char* name;
        std::vector<HT_ResColorMem_Entry> entries;
        int selected;
        bool expected;
    };
    const Case cases[] = {
        {"8-bit palette", entries, 0, false},   {"32-bit", entries, 1, false},
        {"bitonal", entries, 2, true},          {"index past the list", entries, 3, false},
        {"negative index", entries, -1, false}, {"empty list", {}, 0, false},
    };
    const auto definition = make_definition();
    // Taken from a fresh palette, so each case compares its own palette's first entry with the
    // untouched value.
    const std::uint32_t entry0 = marked_palette()->get_entry(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HT_ResColorMem_Capabilities capabilities;
        capabilities.set_entries(c.entries);
        // Each iteration gives the definition that iteration's capabilities and selected index, so
        // no case depends on the one before.
        definition->get_plotter_capabilities()->set_res_color_mem_capabilities(&capabilities);
        definition->get_plotter_configuration()
            ->get_res_color_mem_configuration()
            ->set_selected_entry(c.selected);
        const auto palette = marked_palette();
        EXPECT_EQ(definition->get_true_device_colors(palette), c.expected);
        // Entry 0 becomes 0xFF000000u only when the answer is true, and entry 1 must stay as built
        // in every case, so the override changes the first entry alone.
        EXPECT_EQ(palette->get_entry(0), c.expected ? 0xFF000000u : entry0);
        EXPECT_EQ(palette->get_entry(1), marked_palette()->get_entry(1));
    }
    // An empty palette pointer gives false.
    EXPECT_FALSE(definition->get_true_device_colors({})) << "no palette";
}

TEST_F(DefinitionOverridesTest, TrueDeviceColoursNeedTheirParts) {
    const auto definition = make_definition();
    HT_ResColorMem_Capabilities bitonal;
    bitonal.set_entries({{2, -2, {}}});
    definition->get_plotter_capabilities()->set_res_color_mem_capabilities(&bitonal);
    // With a list holding only the bitonal entry and the fixture's configuration the answer is
    // true, so each false below comes from the part just removed.
    ASSERT_TRUE(definition->get_true_device_colors(marked_palette()));

    // Parts are removed one after another and none is put back, so every later check runs with all
    // earlier parts missing as well.
    definition->get_plotter_configuration()->set_res_color_mem_configuration(nullptr);
    EXPECT_FALSE(definition->get_true_device_colors(marked_palette())) << "no chosen entry";
    definition->set_plotter_configuration(nullptr);
    EXPECT_FALSE(definition->get_true_device_colors(marked_palette())) << "no configuration";
    definition->get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr);
    EXPECT_FALSE(definition->get_true_device_colors(marked_palette())) << "no entries";
    definition->set_plotter_capabilities(nullptr);
    EXPECT_FALSE(definition->get_true_device_colors(marked_palette())) << "no capabilities";
}

// A dialog like the Custom Properties dialog: it keeps a counted reference
// to the definition for its life and notes what it saw when it was set up.
class KeepingDialog : public CDialog {
  public:
    // Copying the smart pointer into m_definition adds the dialog's own counted reference, which
    // OnInitDialog reads back.
    KeepingDialog(const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent)
        : CDialog(101, parent), m_definition(definition) {}

    // The static fields keep what the dialog saw after the dialog object is gone, because the
    // tests read them only once CustomConfigure has returned.
    BOOL OnInitDialog() override {
        seen_parent = parent() ? parent()->GetSafeHwnd() : nullptr;
        seen_module_state = AfxGetModuleState();
        seen_references = smart_pointer_pool::reference_count(m_definition.get());
        return TRUE;
    }

    static inline HWND seen_parent = nullptr;
    static inline AFX_MODULE_STATE* seen_module_state = nullptr;
    static inline long seen_references = 0;

  private:
    HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
};

std::unique_ptr<CDialog>
make_keeping_dialog(const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent) {
    return std::make_unique<KeepingDialog>(definition, parent);
}

class CustomConfigureTest : public DefinitionTest {
  protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        set_custom_properties_dialog_maker(make_keeping_dialog);
        platform::set_program_dialog_templates(build_dialog_template);
    }
    // Undone in reverse order of SetUp, so later tests find neither the maker nor the templates
    // installed.
    void TearDown() override {
        platform::set_program_dialog_templates(nullptr);
        set_custom_properties_dialog_maker(nullptr);
        DefinitionTest::TearDown();
    }
};

TEST_F(CustomConfigureTest, TrueOnlyWhenTheUserPressesOK) {
    const auto definition = make_definition();
    // The dialog must report exactly this handle as its parent.
    const auto parent = reinterpret_cast<HWND>(0x1234);
    AFX_MODULE_STATE other_state;
    // From here to the end of the test the current module state is other_state. This lets the
    // checks tell the plug-in's static state, seen inside the dialog, from the caller's state,
    // seen afterwards.
    AFX_MANAGE_STATE(&other_state);

    platform::set_dialog_answer(IDOK);
    EXPECT_TRUE(definition->CustomConfigure(parent));
    EXPECT_EQ(KeepingDialog::seen_parent, parent);
    EXPECT_EQ(KeepingDialog::seen_module_state, AfxGetStaticModuleState())
        << "the dialog runs in the plug-in's module state";
    EXPECT_EQ(AfxGetModuleState(), &other_state) << "and the caller's is back afterwards";

    platform::set_dialog_answer(IDCANCEL);
    EXPECT_FALSE(definition->CustomConfigure(parent));

    // With no maker installed, the answer is false even though the dialog answer is IDOK.
    set_custom_properties_dialog_maker(nullptr);
    platform::set_dialog_answer(IDOK);
    EXPECT_FALSE(definition->CustomConfigure(parent)) << "no dialog, nothing configured";
}

TEST_F(CustomConfigureTest, TheDefinitionOutlivesTheDialogHoweverTheHostHoldsIt) {
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        platform::set_dialog_answer(answer);

        // Held by a plain pointer: no counted reference outside the call.
        const auto raw = make_definition();
        raw->CustomConfigure(nullptr);
        // During the call the definition is counted twice, once by the call and once by the
        // dialog; afterwards the count is back to 0 and the object is still usable.
        EXPECT_EQ(KeepingDialog::seen_references, 2) << "the call's and the dialog's";
        EXPECT_EQ(smart_pointer_pool::reference_count(raw.get()), 0);
        EXPECT_NE(raw->get_meta_capabilities(), nullptr) << "still whole";

        // Held counted, as the host holds what the factory made.
        const HT_Smart_Pointer<HT_Plotter_Definition> counted(make_definition().release());
        counted->CustomConfigure(nullptr);
        // The host's reference, the call's and the dialog's; after the call only the host's
        // remains.
        EXPECT_EQ(KeepingDialog::seen_references, 3);
        EXPECT_EQ(smart_pointer_pool::reference_count(counted.get()), 1);
        EXPECT_NE(counted->get_meta_capabilities(), nullptr);
    }
}

} // namespace
