/*
 * Declares the plotter-capabilities interface, with a getter and a setter for each of eight part
 * kinds plus a clone, and the standard container that implements it by owning each part through a
 * unique_ptr. A getter hands out the held part without giving up ownership. A setter replaces the
 * part with a copy, or clears it for null. clone copies the container and every part. The standard
 * container also derives from HT_Object, so its heap copies come from the host's object allocator
 * and are counted as live host objects.
 */
#pragma once

// The host's plotter capabilities: a container of eight capability parts.
// The standard container's setters keep copies of what they are given.
#include <memory>

#include "platform/host/capability_parts.h"
#include "platform/host/ht_object.h"

class HT_Plotter_Capabilities {
  public:
    // Virtual, so deleting a container through this interface runs the implementation's
    // destructor.
    virtual ~HT_Plotter_Capabilities();

    // Each getter returns the part held for its kind, or null when none is set. The standard
    // container keeps ownership, so the pointer lasts until the next setter for that kind or the
    // container's destruction.
    virtual HT_Media_Capabilities* get_media_capabilities() const = 0;
    virtual HT_Plotter_IO_Capabilities* get_io_capabilities() const = 0;
    virtual HT_Pen_Capabilities* get_phys_pen_capabilities() const = 0;
    virtual HT_Raster_Capabilities* get_raster_capabilities() const = 0;
    virtual HT_Linetype_Capabilities* get_linetype_capabilities() const = 0;
    virtual HT_ResColorMem_Capabilities* get_res_color_mem_capabilities() const = 0;
    virtual HT_InitTerm_Capabilities* get_init_term_capabilities() const = 0;
    virtual HT_Custom_Capabilities* get_custom_capabilities() const = 0;

    // The caller keeps ownership of the part it passes; the standard container stores its own
    // copy, so the caller may free or change the part afterwards.
    virtual void set_media_capabilities(const HT_Media_Capabilities* part) = 0;
    virtual void set_io_capabilities(const HT_Plotter_IO_Capabilities* part) = 0;
    virtual void set_phys_pen_capabilities(const HT_Pen_Capabilities* part) = 0;
    virtual void set_raster_capabilities(const HT_Raster_Capabilities* part) = 0;
    virtual void set_linetype_capabilities(const HT_Linetype_Capabilities* part) = 0;
    virtual void set_res_color_mem_capabilities(const HT_ResColorMem_Capabilities* part) = 0;
    virtual void set_init_term_capabilities(const HT_InitTerm_Capabilities* part) = 0;
    virtual void set_custom_capabilities(const HT_Custom_Capabilities* part) = 0;

    // A deep copy made with the host's object allocator; null when it gives
    // no memory for the container (or when a test armed
    // host_faults::refuse_once("HT_Plotter_Capabilities::clone")), HT_Error 100 when a
    // part cannot be copied.
    virtual HT_Plotter_Capabilities* clone() const = 0;
};

class HT_Std_Plotter_Capabilities : public HT_Plotter_Capabilities, public HT_Object {
  public:
    // A new container holds no parts, so every getter gives null.
    HT_Std_Plotter_Capabilities() = default;
    // Each part is cloned and none is shared.
    HT_Std_Plotter_Capabilities(const HT_Std_Plotter_Capabilities& other);
    // Assignment is deleted, so copies come only from the copy constructor or clone, and both
    // clone every part.
    HT_Std_Plotter_Capabilities& operator=(const HT_Std_Plotter_Capabilities&) = delete;
    ~HT_Std_Plotter_Capabilities() override;

    HT_Media_Capabilities* get_media_capabilities() const override { return m_media.get(); }
    HT_Plotter_IO_Capabilities* get_io_capabilities() const override { return m_io.get(); }
    HT_Pen_Capabilities* get_phys_pen_capabilities() const override { return m_pen.get(); }
    HT_Raster_Capabilities* get_raster_capabilities() const override { return m_raster.get(); }
    HT_Linetype_Capabilities* get_linetype_capabilities() const override {
        return m_linetype.get();
    }
    HT_ResColorMem_Capabilities* get_res_color_mem_capabilities() const override {
        return m_res_color_mem.get();
    }
    HT_InitTerm_Capabilities* get_init_term_capabilities() const override {
        return m_init_term.get();
    }
    HT_Custom_Capabilities* get_custom_capabilities() const override { return m_custom.get(); }

    void set_media_capabilities(const HT_Media_Capabilities* part) override;
    void set_io_capabilities(const HT_Plotter_IO_Capabilities* part) override;
    void set_phys_pen_capabilities(const HT_Pen_Capabilities* part) override;
    void set_raster_capabilities(const HT_Raster_Capabilities* part) override;
    void set_linetype_capabilities(const HT_Linetype_Capabilities* part) override;
    void set_res_color_mem_capabilities(const HT_ResColorMem_Capabilities* part) override;
    void set_init_term_capabilities(const HT_InitTerm_Capabilities* part) override;
    void set_custom_capabilities(const HT_Custom_Capabilities* part) override;

    HT_Plotter_Capabilities* clone() const override;

  private:
    // Each part is owned by this container alone and freed with it; getters expose only the raw
    // pointer.
    std::unique_ptr<HT_Media_Capabilities> m_media;
    std::unique_ptr<HT_Plotter_IO_Capabilities> m_io;
    std::unique_ptr<HT_Pen_Capabilities> m_pen;
    std::unique_ptr<HT_Raster_Capabilities> m_raster;
    std::unique_ptr<HT_Linetype_Capabilities> m_linetype;
    std::unique_ptr<HT_ResColorMem_Capabilities> m_res_color_mem;
    std::unique_ptr<HT_InitTerm_Capabilities> m_init_term;
    std::unique_ptr<HT_Custom_Capabilities> m_custom;
};
