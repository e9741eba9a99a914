/*
 * Declares the plotter definition interface and its standard implementation, which bundles one
 * printer's parts behind getters that lend raw pointers. The setters adopt the meta information,
 * capabilities and configuration, and the definition frees them, while the shoebox is copied in.
 * The error handler is fixed at construction and handed out by value. The standard implementation
 * reports no user interface, help file or device colours.
 */
#pragma once

// The host's plotter definition: meta information, capabilities,
// configuration and shoebox of one printer, and the questions the host asks
// a driver about its own user interface.
#include <memory>

#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_palette.h"
#include "platform/host/ht_plotter_capabilities.h"
#include "platform/host/ht_plotter_configuration.h"
#include "platform/host/ht_smart_pointer.h"
#include "platform/host/ht_string.h"
#include "platform/host/meta_capabilities.h"
#include "platform/host/shoebox.h"
#include "platform/windows_types.h"

class HT_Plotter_Definition {
  public:
    virtual ~HT_Plotter_Definition();

    virtual HT_Meta_Capabilities* get_meta_capabilities() const = 0;
    virtual HT_Plotter_Capabilities* get_plotter_capabilities() const = 0;
    virtual HT_Plotter_Configuration* get_plotter_configuration() const = 0;
    virtual HT_Shoebox* get_shoebox() const = 0;
    // Returned by value, so the caller gets its own HT_Smart_Pointer to the handler.
    virtual HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const = 0;

    // These three take ownership of what they are given.
    virtual void set_meta_capabilities(HT_Meta_Capabilities* meta) = 0;
    virtual void set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) = 0;
    virtual void set_plotter_configuration(HT_Plotter_Configuration* configuration) = 0;
    // Keeps a copy.
    virtual void set_shoebox(const HT_Shoebox* shoebox) = 0;

    virtual bool Custom_Config_UI_Available() = 0;
    virtual bool CustomConfigure(HWND parent) = 0;
    virtual bool get_driver_hints_helpfile(HT_String& file, HT_String& topic) = 0;
    // The palette is taken by value; the standard implementation leaves it untouched.
    virtual bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const = 0;
};

class HT_Std_Plotter_Definition : public HT_Plotter_Definition, public HT_Object {
  public:
    // explicit stops an error handler from converting silently into a definition.
    explicit HT_Std_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~HT_Std_Plotter_Definition() override;

    HT_Meta_Capabilities* get_meta_capabilities() const override { return m_meta.get(); }
    HT_Plotter_Capabilities* get_plotter_capabilities() const override {
        return m_capabilities.get();
    }
    HT_Plotter_Configuration* get_plotter_configuration() const override {
        return m_configuration.get();
    }
    // Null until a shoebox has been set.
    HT_Shoebox* get_shoebox() const override { return m_shoebox.get(); }
    HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const override {
        return m_error_handler;
    }

    void set_meta_capabilities(HT_Meta_Capabilities* meta) override;
    void set_plotter_capabilities(HT_Plotter_Capabilities* capabilities) override;
    void set_plotter_configuration(HT_Plotter_Configuration* configuration) override;
    void set_shoebox(const HT_Shoebox* shoebox) override;

    // The standard definition has no user interface of its own.
    bool Custom_Config_UI_Available() override;
    bool CustomConfigure(HWND parent) override;
    bool get_driver_hints_helpfile(HT_String& file, HT_String& topic) override;
    bool get_true_device_colors(HT_Smart_Pointer<HT_Palette> palette) const override;

  private:
    // Set at construction and never replaced, since the class has no setter for it.
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    // The four parts start null, and the definition deletes whichever ones it holds when it is
    // destroyed.
    std::unique_ptr<HT_Meta_Capabilities> m_meta;
    std::unique_ptr<HT_Plotter_Capabilities> m_capabilities;
    std::unique_ptr<HT_Plotter_Configuration> m_configuration;
    std::unique_ptr<HT_Shoebox> m_shoebox;
};
