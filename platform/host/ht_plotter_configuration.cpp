/*
 * Implements the standard plotter configuration's setters, its deep copy constructor and clone.
 * Setters and copy constructor both go through the shared part helpers, which get labels that name
 * the operation. Clone consults the host fault switch before it allocates.
 */
#include "platform/host/ht_plotter_configuration.h"

#include "platform/host/host_faults.h"

namespace {
// Every part copied during a clone carries this one label, whichever part it is.
constexpr const char16_t* clone_label = u"HT_Std_Plotter_Configuration::clone";
}

// For set_media_configuration, #name gives "set_media_configuration", and the wide literal joins
// into u"HT_Std_Plotter_Configuration::set_media_configuration".
#define COPYING_SETTER(name, Part, member)                                                         \
    void HT_Std_Plotter_Configuration::name(const Part* part) {                                    \
        replace_with_copy(member, part, #name, u"HT_Std_Plotter_Configuration::" #name);           \
    }

COPYING_SETTER(set_media_configuration, HT_Media_Configuration, m_media)
COPYING_SETTER(set_io_configuration, HT_Plotter_IO_Configuration, m_io)
COPYING_SETTER(set_res_color_mem_configuration, HT_ResColorMem_Configuration, m_res_color_mem)
COPYING_SETTER(set_init_term_configuration, HT_InitTerm_Configuration, m_init_term)
COPYING_SETTER(set_phys_pen_configuration, HT_Pen_Configuration, m_pen)
COPYING_SETTER(set_custom_configuration, HT_Custom_Configurations, m_custom)

#undef COPYING_SETTER

HT_Plotter_Configuration::~HT_Plotter_Configuration() = default;

// Members are initialised in declaration order, media first and custom last; if a copy throws, the
// parts already copied are freed by their unique_ptr members.
HT_Std_Plotter_Configuration::HT_Std_Plotter_Configuration(
    const HT_Std_Plotter_Configuration& other)
    : HT_Plotter_Configuration(other), HT_Object(other),
      m_media(copy_of_part(other.m_media.get(), clone_label)),
      m_io(copy_of_part(other.m_io.get(), clone_label)),
      m_res_color_mem(copy_of_part(other.m_res_color_mem.get(), clone_label)),
      m_init_term(copy_of_part(other.m_init_term.get(), clone_label)),
      m_pen(copy_of_part(other.m_pen.get(), clone_label)),
      m_custom(copy_of_part(other.m_custom.get(), clone_label)) {}

HT_Std_Plotter_Configuration::~HT_Std_Plotter_Configuration() = default;

HT_Plotter_Configuration* HT_Std_Plotter_Configuration::clone() const {
    // This label names the base class's clone, unlike clone_label, so a test must arm exactly this
    // string.
    if (host_faults::refused("HT_Plotter_Configuration::clone")) {
        return nullptr;
    }
    return host_new<HT_Std_Plotter_Configuration>(*this);
}
