/*
 * Implements the plug-in's plotter definition. The constructor makes a class factory and then
 * builds the meta information, capabilities, configuration and shoebox; initMetaCaps,
 * initPlotterConfig and initShoebox all call through m_cf. CustomConfigure runs the Custom
 * Properties dialog under this module's MFC state. Two RAII helpers borrow the host's window and a
 * reference to the definition for the length of the call. The remaining overrides answer the
 * host's questions about help files and true device colours.
 */
#include "plotter_model/rasterpldef.h"

#include <utility>

#include "platform/mfc/afx_module_state.h"
#include "platform/mfc/cwnd.h"
#include "plotter_model/custom_properties_dialog.h"
#include "plotter_model/rasterplcaps.h"
#include "plotter_model/rasterpldef_errors.h"
#include "resources/builds/language_build.h"
#include "shared/fixed_texts.h"
#include "shared/language_tables.h"

namespace {

// The bitonal colour system of a resolution-colour-memory entry.
constexpr int bitonal_color_system = 2;

// The host's window, wrapped for the time of a call and let go again.
class BorrowedWindow {
  public:
    // Attach lets a CWnd stand for the host's window; Detach in the destructor hands the handle
    // back before the CWnd dies, so the window itself outlives the wrapper.
    explicit BorrowedWindow(HWND window) noexcept { m_window.Attach(window); }
    ~BorrowedWindow() { m_window.Detach(); }
    BorrowedWindow(const BorrowedWindow&) = delete;
    BorrowedWindow& operator=(const BorrowedWindow&) = delete;

    CWnd* get() noexcept { return &m_window; }

  private:
    CWnd m_window;
};

// A counted reference to a definition that somebody else owns: it counts
// while it lives and goes without ever destroying the definition.
class BorrowedDefinition {
  public:
    explicit BorrowedDefinition(HT_Plotter_Definition* definition) noexcept
        : m_reference(definition) {}
    ~BorrowedDefinition() { m_reference.release_without_destroy(); }
    BorrowedDefinition(const BorrowedDefinition&) = delete;
    BorrowedDefinition& operator=(const BorrowedDefinition&) = delete;

    const HT_Smart_Pointer<HT_Plotter_Definition>& get() const noexcept { return m_reference; }

  private:
    // Holding this pointer raises the definition's count for as long as the helper lives.
    HT_Smart_Pointer<HT_Plotter_Definition> m_reference;
};

} // namespace

HT_RASTER_Plotter_Definition::HT_RASTER_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : HT_Std_Plotter_Definition(std::move(error_handler)) {
    // The factory comes back owned by a unique_ptr and is released into the smart pointer, which
    // owns it from here on.
    m_cf = HT_Smart_Pointer<HT_RASTER_Plotter_Class_Factory>(
        made_for_definition(host_new<HT_RASTER_Plotter_Class_Factory>(), u"m_cf").release());
    // The order matters: m_cf must be set before these steps, and initMetaCaps also runs the media
    // database check with its possible message box.
    initMetaCaps();
    initPlotterCaps();
    initPlotterConfig();
    initShoebox();
}

HT_RASTER_Plotter_Definition::~HT_RASTER_Plotter_Definition() = default;

void HT_RASTER_Plotter_Definition::initPlotterCaps() {
    set_plotter_capabilities(
        made_for_definition(host_new<HT_RASTER_Plotter_Capabilities>(), u"plotter_caps").release());
}

void HT_RASTER_Plotter_Definition::initPlotterConfig() {
    if (!m_cf) {
        throw_definition_error(100, kDefinitionSource, u"pCF");
    }
    // The factory ignores the three empty texts; the configuration is released from its unique_ptr
    // only after the null check has passed.
    set_plotter_configuration(
        made_for_definition(m_cf->HD_Create_Plotter_Configuration(u"", u"", u""), u"plotter_config")
            .release());
}

void HT_RASTER_Plotter_Definition::initShoebox() {
    // The shoebox and set_shoebox keep copies of what they are given.
    const auto cad_shoebox = made_for_definition(m_cf->HD_Create_CAD_Shoebox(), u"cad_shoebox");
    // The text is set before the shoebox copies the CAD shoebox, so the copy carries "c:\".
    cad_shoebox->set_text(u"c:\\");
    const auto shoebox = made_for_definition(m_cf->HD_Create_Shoebox(), u"shoebox");
    shoebox->set_cad_shoebox(cad_shoebox.get());
    set_shoebox(shoebox.get());
}

bool HT_RASTER_Plotter_Definition::Custom_Config_UI_Available() {
    return true;
}

bool HT_RASTER_Plotter_Definition::CustomConfigure(HWND parent) {
    // The dialog's resources come from this plug-in's file.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    BorrowedWindow parent_window(parent);
    // Held until the dialog is gone, so that the dialog's own reference is
    // never the last one.
    const BorrowedDefinition self(this);
    // A null dialog gives false without showing anything.
    const std::unique_ptr<CDialog> dialog =
        make_custom_properties_dialog(self.get(), parent_window.get());
    // Only IDOK counts as success. The locals are destroyed in reverse order, so the dialog goes
    // before self and the borrowed reference outlives it.
    return dialog && dialog->DoModal() == IDOK;
}

bool HT_RASTER_Plotter_Definition::get_driver_hints_helpfile(HT_String& file, HT_String& topic) {
    file = language_build().tables->texts.help_file;
    topic = kHelpTopicDriverHints;
    return true;
}

bool HT_RASTER_Plotter_Definition::get_true_device_colors(
    HT_Smart_Pointer<HT_Palette> palette) const {
    if (!palette) {
        return false;
    }
    const HT_Plotter_Capabilities* capabilities = get_plotter_capabilities();
    // Any link from the capabilities to the chosen entry may be missing, and each missing link
    // returns false before the palette is touched.
    const HT_ResColorMem_Capabilities* entries =
        capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
    if (entries == nullptr) {
        return false;
    }
    const HT_Plotter_Configuration* configuration = get_plotter_configuration();
    const HT_ResColorMem_Configuration* chosen =
        configuration ? configuration->get_res_color_mem_configuration() : nullptr;
    const HT_ResColorMem_Entry* entry =
        chosen ? entries->get_entry(chosen->get_selected_entry()) : nullptr;
    if (entry == nullptr || entry->color_system != bitonal_color_system) {
        return false;
    }
    // Index 0 gets three zero colour values and 255.
    palette->set_entry(0, 0, 0, 0, 255);
    return true;
}
