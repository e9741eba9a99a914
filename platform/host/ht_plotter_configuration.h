/*
 * Declares the plotter configuration interface, with one getter and one setter per part plus a
 * polymorphic clone, and the standard container that implements it. The standard container owns
 * each part through a unique_ptr and starts with all six null. It copies deeply in its copy
 * constructor, which clone uses. Copy assignment is deleted, so a container is duplicated only by
 * construction.
 */
#pragma once

// The host's plotter configuration: a container of six configuration parts.
// The standard container's setters keep copies of what they are given.
#include <memory>

#include "platform/host/configuration_parts.h"
#include "platform/host/ht_object.h"

class HT_Plotter_Configuration {
  public:
    virtual ~HT_Plotter_Configuration();

    virtual HT_Media_Configuration* get_media_configuration() const = 0;
    virtual HT_Plotter_IO_Configuration* get_io_configuration() const = 0;
    virtual HT_ResColorMem_Configuration* get_res_color_mem_configuration() const = 0;
    virtual HT_InitTerm_Configuration* get_init_term_configuration() const = 0;
    virtual HT_Pen_Configuration* get_phys_pen_configuration() const = 0;
    virtual HT_Custom_Configurations* get_custom_configuration() const = 0;

    virtual void set_media_configuration(const HT_Media_Configuration* part) = 0;
    virtual void set_io_configuration(const HT_Plotter_IO_Configuration* part) = 0;
    virtual void set_res_color_mem_configuration(const HT_ResColorMem_Configuration* part) = 0;
    virtual void set_init_term_configuration(const HT_InitTerm_Configuration* part) = 0;
    virtual void set_phys_pen_configuration(const HT_Pen_Configuration* part) = 0;
    virtual void set_custom_configuration(const HT_Custom_Configurations* part) = 0;

    // A deep copy made with the host's object allocator; null when it gives
    // no memory for the container (or when a test armed
    // host_faults::refuse_once("HT_Plotter_Configuration::clone")), HT_Error 100 when a
    // part cannot be copied.
    virtual HT_Plotter_Configuration* clone() const = 0;
};

class HT_Std_Plotter_Configuration : public HT_Plotter_Configuration, public HT_Object {
  public:
    HT_Std_Plotter_Configuration() = default;
    HT_Std_Plotter_Configuration(const HT_Std_Plotter_Configuration& other);
    // Deleted so that duplication goes only through the deep copy constructor and clone.
    HT_Std_Plotter_Configuration& operator=(const HT_Std_Plotter_Configuration&) = delete;
    ~HT_Std_Plotter_Configuration() override;

    // Each getter lends a pointer that the container still owns; a caller must not delete it, and
    // it is null until that part is set.
    HT_Media_Configuration* get_media_configuration() const override { return m_media.get(); }
    HT_Plotter_IO_Configuration* get_io_configuration() const override { return m_io.get(); }
    HT_ResColorMem_Configuration* get_res_color_mem_configuration() const override {
        return m_res_color_mem.get();
    }
    HT_InitTerm_Configuration* get_init_term_configuration() const override {
        return m_init_term.get();
    }
    HT_Pen_Configuration* get_phys_pen_configuration() const override { return m_pen.get(); }
    HT_Custom_Configurations* get_custom_configuration() const override { return m_custom.get(); }

    void set_media_configuration(const HT_Media_Configuration* part) override;
    void set_io_configuration(const HT_Plotter_IO_Configuration* part) override;
    void set_res_color_mem_configuration(const HT_ResColorMem_Configuration* part) override;
    void set_init_term_configuration(const HT_InitTerm_Configuration* part) override;
    void set_phys_pen_configuration(const HT_Pen_Configuration* part) override;
    void set_custom_configuration(const HT_Custom_Configurations* part) override;

    HT_Plotter_Configuration* clone() const override;

  private:
    // One owner per part, each of which may be null; all are freed with the container.
    std::unique_ptr<HT_Media_Configuration> m_media;
    std::unique_ptr<HT_Plotter_IO_Configuration> m_io;
    std::unique_ptr<HT_ResColorMem_Configuration> m_res_color_mem;
    std::unique_ptr<HT_InitTerm_Configuration> m_init_term;
    std::unique_ptr<HT_Pen_Configuration> m_pen;
    std::unique_ptr<HT_Custom_Configurations> m_custom;
};
