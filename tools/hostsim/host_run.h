#pragma once

// The host's call order for one plot, in one place for every test and the
// hostsim command: create the device, hand it an error handler, the plotter
// definition and the establish pass, then per page begin_picture_all, the
// page's drawing and end_picture_all, and at last release the device. A
// page draws only through the actions the device registered, never into the
// device's page image behind its back.
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/ht_job_status.h"
#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/ht_plotter_io.h"
#include "tools/hostsim/language_build_plugin.h"

namespace hostsim {

struct Page {
    HT_Document_Info document;
    // Draws the page through the device's action table.
    std::function<void(const HT_Action_Table& actions)> draw;
};

// The steps in the host's order.
enum class Step { none, create, error_handler, definition, configuration, pages, release };

class HostRun {
  public:
    // The definition is the host's; the run shares it and hands it to the device.
    HostRun(DeviceCreator create_device, HT_Smart_Pointer<HT_Plotter_Definition> definition);
    // Releases the device if the run still holds it.
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // Takes the steps after the last one taken, up to and including `last`;
    // the pages are drawn in the pages step. An exception passes on and
    // leaves the run after the last step that completed, the device held.
    // Throws std::bad_alloc when the device is not made: the creator gives
    // none only when the host had no memory for it.
    void drive(const std::vector<Page>& pages = {}, Step last = Step::release);
    Step last_step() const { return m_last_step; }

    // Null before the device is made and after it is released.
    HT_Plotter_Device_Data* device() const { return m_device.get(); }
    const HT_Smart_Pointer<HT_Plotter_Definition>& definition() const { return m_definition; }
    const HT_Smart_Pointer<HT_Error_Handler>& error_handler() const { return m_error_handler; }
    // The job status of the definition's shoebox, or null.
    HT_Job_Status* job_status() const;
    // What the plotter output of the device was asked; null before the
    // device made one.
    const plotter_output::Record* plotter_output() const;

  private:
    void take(Step step, const std::vector<Page>& pages);

    DeviceCreator m_create_device;
    HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Smart_Pointer<HT_Plotter_Device_Data> m_device;
    std::size_t m_outputs_before = 0;
    Step m_last_step = Step::none;
};

} // namespace hostsim
