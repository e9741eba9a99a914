#pragma once

// The plug-in's plotter definition: through it the host knows the printer.
// It bundles the meta information, the plotter capabilities and
// configuration and a shoebox, all made anew by each construction (which
// therefore checks the media database each time), and answers the host's
// questions about the custom configuration dialog, help hints and true
// device colours.
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_smart_pointer.h"
#include "plotter_model/raster_plotter_class_factory.h"

class HT_RASTER_Plotter_Definition : public HT_Std_Plotter_Definition {
  public:
    // Throws HT_Error 100 when an object cannot be made, and the errors of
    // the meta information (103 for the driver's own data).
    explicit HT_RASTER_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~HT_RASTER_Plotter_Definition() override;

    // Always true.
    bool Custom_Config_UI_Available() override;
    // Runs the Custom Properties dialog on this definition; true when the
    // user closed it with OK. Never destroys the definition, however the
    // host holds it.
    bool CustomConfigure(HWND parent) override;
    // The build's help file ("drv_hq4e.chm" for English) and the driver
    // hints' topic. Always true.
    bool get_driver_hints_helpfile(HT_String& file, HT_String& topic) override;
    // For a chosen resolution-colour-memory entry of the bitonal colour
    // system: palette entry 0 becomes opaque black and the result is true.
    // False, with the palette untouched, for every other entry and when the
    // palette, the entry or the parts that name it are missing.
    bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const override;

    // The full path of the plug-in's own module. Throws HT_Error 100 when
    // the module is not known or no buffer can be had; false, with the text
    // empty, when the path cannot be read.
    bool getDriverPathName(HT_String& text);
    // Appends the translations of the module's version resource, each as a
    // hexadecimal number with the code page in its high and the language in
    // its low half, separated by ','. False when there are none to read.
    bool getDriverLocale(const char16_t* module_path, HT_String& text);

  private:
    void initMetaCaps();
    void initPlotterCaps();
    void initPlotterConfig();
    void initShoebox();

    HT_Smart_Pointer<HT_RASTER_Plotter_Class_Factory> m_cf;
};
