#pragma once

// The host's plotter device: the base of a driver's device object. The host
// creates the device through the driver, hands it an error handler and a
// plotter definition, and reaches its operations through the passes
// establish_all, begin_picture_all, end_picture_all and update_all, each of
// which calls the device's operation once. Between a page's begin and end
// the renderer draws through the device's action table. The host releases
// the device through its counted references.
#include "platform/host/ht_actions.h"
#include "platform/host/ht_device_types.h"
#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_renderer_options.h"
#include "platform/host/ht_smart_pointer.h"

// What the host keeps for a device: its plotter definition (the device owns
// it; null until the device makes one), its error handler and its plotter
// options.
class HT_Device_Data {
  public:
    const HT_Plotter_Options& plotter_options() const { return m_plotter_options; }

  protected:
    HT_Plotter_Definition* m_plotter_definition = nullptr;
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Plotter_Options m_plotter_options;
};

// What the host renderer keeps for a device: the two renderer option sets,
// the action table, and whether the renderer may also draw with its own
// standard actions.
class HT_Renderer_Data {
  public:
    const HT_Renderer_Options& current_renderer_options() const {
        return m_current_renderer_options;
    }
    const HT_Renderer_Options& renderer_options() const { return m_renderer_options; }
    const HT_Action_Table& actions() const { return m_actions; }
    bool standard_actions() const { return m_standard_actions; }

  protected:
    void set_standard_actions(bool on) { m_standard_actions = on; }

    HT_Renderer_Options m_current_renderer_options;
    HT_Renderer_Options m_renderer_options;
    HT_Action_Table m_actions;

  private:
    bool m_standard_actions = true;
};

class HT_Plotter_Device_Data : public HT_Device_Data, public HT_Renderer_Data, public HT_Object {
  public:
    ~HT_Plotter_Device_Data() override;

    virtual int establish_configuration() = 0;
    virtual void begin_picture(HT_Document_Info* document) = 0;
    virtual void end_picture() = 0;
    virtual void update(const HT_Int_Rectangle& area) = 0;
    virtual void set_plotter_definition(HT_Plotter_Definition* definition) = 0;
    virtual void set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) = 0;
    // A new definition that the caller owns.
    virtual HT_Plotter_Definition* get_plotter_definition() = 0;

    // The host's passes.
    int establish_all();
    void begin_picture_all(HT_Document_Info* document);
    void end_picture_all();
    void update_all(const HT_Int_Rectangle& area);
};
