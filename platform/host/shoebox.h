#pragma once

// The host's shoebox: settings of the plot that belong to the CAD side.
#include <memory>
#include <string>
#include <utility>

#include "platform/host/ht_host_part.h"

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
          m_cad_shoebox(copy_of_part(other.m_cad_shoebox.get(), u"HT_Shoebox::clone")) {}

    // Keeps a copy.
    void set_cad_shoebox(const HT_CAD_Shoebox* shoebox) {
        replace_with_copy(m_cad_shoebox, shoebox, "set_cad_shoebox",
                          u"HT_Shoebox::set_cad_shoebox");
    }
    const HT_CAD_Shoebox* get_cad_shoebox() const { return m_cad_shoebox.get(); }

  private:
    std::unique_ptr<HT_CAD_Shoebox> m_cad_shoebox;
};
