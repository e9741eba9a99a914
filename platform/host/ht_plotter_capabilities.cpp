/*
 * Defines the standard container's eight copying setters through one macro, along with its deep
 * copy constructor and clone. Each setter builds its copy before assigning it, so a setter that
 * throws leaves its held part as it was.
 */
#include "platform/host/ht_plotter_capabilities.h"

#include "platform/host/host_faults.h"

namespace {
constexpr const char16_t* clone_label = u"HT_Std_Plotter_Capabilities::clone";
}

// #name gives the fault operation text, e.g. "set_io_capabilities", and the location joins it to
// the class prefix. A null part clears what is held.
#define COPYING_SETTER(name, Part, member)                                                         \
    void HT_Std_Plotter_Capabilities::name(const Part* part) {                                     \
        replace_with_copy(member, part, #name, u"HT_Std_Plotter_Capabilities::" #name);            \
    }

COPYING_SETTER(set_media_capabilities, HT_Media_Capabilities, m_media)
COPYING_SETTER(set_io_capabilities, HT_Plotter_IO_Capabilities, m_io)
COPYING_SETTER(set_phys_pen_capabilities, HT_Pen_Capabilities, m_pen)
COPYING_SETTER(set_raster_capabilities, HT_Raster_Capabilities, m_raster)
COPYING_SETTER(set_linetype_capabilities, HT_Linetype_Capabilities, m_linetype)
COPYING_SETTER(set_res_color_mem_capabilities, HT_ResColorMem_Capabilities, m_res_color_mem)
COPYING_SETTER(set_init_term_capabilities, HT_InitTerm_Capabilities, m_init_term)
COPYING_SETTER(set_custom_capabilities, HT_Custom_Capabilities, m_custom)

#undef COPYING_SETTER

HT_Plotter_Capabilities::~HT_Plotter_Capabilities() = default;

// Members are copied in declaration order. If a part cannot be copied, the HT_Error carries the
// clone label, and the parts already copied are freed by their unique_ptrs.
HT_Std_Plotter_Capabilities::HT_Std_Plotter_Capabilities(const HT_Std_Plotter_Capabilities& other)
    : HT_Plotter_Capabilities(other), HT_Object(other),
      m_media(copy_of_part(other.m_media.get(), clone_label)),
      m_io(copy_of_part(other.m_io.get(), clone_label)),
      m_pen(copy_of_part(other.m_pen.get(), clone_label)),
      m_raster(copy_of_part(other.m_raster.get(), clone_label)),
      m_linetype(copy_of_part(other.m_linetype.get(), clone_label)),
      m_res_color_mem(copy_of_part(other.m_res_color_mem.get(), clone_label)),
      m_init_term(copy_of_part(other.m_init_term.get(), clone_label)),
      m_custom(copy_of_part(other.m_custom.get(), clone_label)) {}

HT_Std_Plotter_Capabilities::~HT_Std_Plotter_Capabilities() = default;

// The refusal is checked before any allocation. host_new gives null when there is no memory; an
// HT_Error from copying a part passes out after host_new has returned the memory.
HT_Plotter_Capabilities* HT_Std_Plotter_Capabilities::clone() const {
    if (host_faults::refused("HT_Plotter_Capabilities::clone")) {
        return nullptr;
    }
    return host_new<HT_Std_Plotter_Capabilities>(*this);
}
