/*
 * Drives one plot through the host's fixed step order. drive moves m_last_step forward one step at
 * a time through take, so a later drive resumes after the last completed step. The accessors read
 * what the run produced: the device, the job status of the definition's shoebox, and the plotter
 * output made during create.
 */
#include "tools/hostsim/host_run.h"

#include <new>
#include <utility>

namespace hostsim {

HostRun::HostRun(DeviceCreator create_device, HT_Smart_Pointer<HT_Plotter_Definition> definition)
    : m_create_device(create_device), m_definition(std::move(definition)),
      m_error_handler(host_new<HT_Error_Handler>()) {}

HostRun::~HostRun() = default;

void HostRun::drive(const std::vector<Page>& pages, Step last) {
    // Steps compare by their order in the enum, so a last at or before m_last_step does nothing.
    // m_last_step is set only after take returns, so an exception leaves it at the previous step.
    while (m_last_step < last) {
        const auto next = static_cast<Step>(static_cast<int>(m_last_step) + 1);
        take(next, pages);
        m_last_step = next;
    }
}

void HostRun::take(Step step, const std::vector<Page>& pages) {
    switch (step) {
    case Step::none:
        break;
    case Step::create:
        // Notes how many plotter outputs already exist, so the one this device makes can be found
        // at that index later.
        m_outputs_before = plotter_output::made().size();
        m_device = HT_Smart_Pointer<HT_Plotter_Device_Data>(m_create_device());
        // The creator gives none only when the host's allocator had no
        // memory for the device.
        if (!m_device) {
            throw std::bad_alloc();
        }
        break;
    case Step::error_handler:
        m_device->set_error_handler(m_error_handler);
        break;
    case Step::definition:
        m_device->set_plotter_definition(m_definition.get());
        break;
    case Step::configuration:
        m_device->establish_all();
        break;
    case Step::pages:
        for (const Page& page : pages) {
            // begin_picture_all takes a pointer, so it gets a local copy and the page's own
            // document stays unchanged.
            HT_Document_Info document = page.document;
            m_device->begin_picture_all(&document);
            // A page without a draw function still gets its begin and end calls.
            if (page.draw) {
                page.draw(m_device->actions());
            }
            m_device->end_picture_all();
        }
        break;
    case Step::release:
        m_device.release();
        break;
    }
}

HT_Job_Status* HostRun::job_status() const {
    const HT_Shoebox* shoebox = m_definition ? m_definition->get_shoebox() : nullptr;
    HT_Plot_Job* job = shoebox ? shoebox->get_job() : nullptr;
    return job ? job->get_job_status() : nullptr;
}

const plotter_output::Record* HostRun::plotter_output() const {
    const auto& made = plotter_output::made();
    // Before create, or when no output was added, the result is null. For example, with 3 outputs
    // recorded before create and 4 now, the result is made[3].
    if (m_last_step < Step::create || made.size() <= m_outputs_before) {
        return nullptr;
    }
    return made[m_outputs_before].get();
}

} // namespace hostsim
