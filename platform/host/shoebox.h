#pragma once

// The host's shoebox: settings of the plot that belong to the CAD side, and
// the plot's job object. A copy of a shoebox keeps a copy of the CAD part
// but refers to the same job object.
#include <memory>
#include <string>
#include <utility>

#include "platform/host/ht_host_part.h"
#include "platform/host/ht_job_status.h"
#include "platform/host/ht_smart_pointer.h"

class HT_CAD_Shoebox : public HT_Host_Part<HT_CAD_Shoebox> {
  public:
    void set_text(std::u16string text) { m_text = std::move(text); }
    const std::u16string& get_text() const { return m_text; }

  private:
    std::u16string m_text;
};

class HT_Shoebox : public HT_Host_Part<HT_Shoebox> {
  public:
    HT_Shoebox() = default;
    HT_Shoebox(const HT_Shoebox& other)
        : HT_Host_Part(other),
          m_cad_shoebox(copy_of_part(other.m_cad_shoebox.get(), u"HT_Shoebox::clone")),
          m_job(other.m_job) {}

    // Keeps a copy.
    void set_cad_shoebox(const HT_CAD_Shoebox* shoebox) {
        replace_with_copy(m_cad_shoebox, shoebox, "set_cad_shoebox",
                          u"HT_Shoebox::set_cad_shoebox");
    }
    const HT_CAD_Shoebox* get_cad_shoebox() const { return m_cad_shoebox.get(); }

    // Null when the host gave none.
    HT_Plot_Job* get_job() const { return m_job.get(); }
    void set_job(HT_Smart_Pointer<HT_Plot_Job> job) { m_job = std::move(job); }

  private:
    std::unique_ptr<HT_CAD_Shoebox> m_cad_shoebox;
    HT_Smart_Pointer<HT_Plot_Job> m_job;
};
