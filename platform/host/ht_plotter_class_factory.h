/*
 * Declares the abstract plotter class factory, through which the host gets each plot-model object,
 * and its standard implementation. Callers reach the creators through the base's pure virtual
 * functions, so another factory can supply its own types without the callers changing. The
 * creators of the caps loader, the output and the definition are given an error handler for the
 * new object, and the capabilities and configuration creators take three strings. All the others
 * take nothing. Every creator is const, so making objects does not change the factory itself.
 */
#pragma once

// The host's plotter class factory: creators of every object of the plot
// model. Each creator makes its object with the host's object allocator and
// returns null when that gives no memory; the caller owns the result.
#include "platform/host/capability_parts.h"
#include "platform/host/configuration_parts.h"
#include "platform/host/ht_caps_loader.h"
#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_plotter_capabilities.h"
#include "platform/host/ht_plotter_configuration.h"
#include "platform/host/ht_plotter_definition.h"
#include "platform/host/ht_plotter_io.h"
#include "platform/host/ht_smart_pointer.h"
#include "platform/host/meta_capabilities.h"
#include "platform/host/shoebox.h"

// Abstract: every creator is pure virtual, and the virtual destructor lets a derived factory be
// deleted through this base.
class HT_Plotter_Class_Factory {
  public:
    virtual ~HT_Plotter_Class_Factory();

    // The handler is taken by value, so the caller keeps its own handle unless it moves it in.
    virtual HT_Caps_Loader*
    HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;
    // What a, b and c mean is left to the implementation; the standard factory ignores all three.
    virtual HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const char16_t* a,
                                                                    const char16_t* b,
                                                                    const char16_t* c) const = 0;
    virtual HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const char16_t* a,
                                                                      const char16_t* b,
                                                                      const char16_t* c) const = 0;
    virtual HT_Plotter_Definition*
    HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;

    // Creators of the separate capability parts, one per part type.
    virtual HT_Media_Capabilities* HD_Create_Media_Capabilities() const = 0;
    virtual HT_Plotter_IO_Capabilities* HD_Create_Plotter_IO_Capabilities() const = 0;
    virtual HT_Pen_Capabilities* HD_Create_Pen_Capabilities() const = 0;
    virtual HT_Raster_Capabilities* HD_Create_Raster_Capabilities() const = 0;
    virtual HT_Linetype_Capabilities* HD_Create_Linetype_Capabilities() const = 0;
    virtual HT_ResColorMem_Capabilities* HD_Create_ResColorMem_Capabilities() const = 0;
    virtual HT_InitTerm_Capabilities* HD_Create_InitTerm_Capabilities() const = 0;
    virtual HT_Custom_Capabilities* HD_Create_Custom_Capabilities() const = 0;

    // The custom creator is plural to match HT_Custom_Configurations, the type the plotter
    // configuration's custom slot holds.
    virtual HT_Media_Configuration* HD_Create_Media_Configuration() const = 0;
    virtual HT_Plotter_IO_Configuration* HD_Create_Plotter_IO_Configuration() const = 0;
    virtual HT_Pen_Configuration* HD_Create_Pen_Configuration() const = 0;
    virtual HT_ResColorMem_Configuration* HD_Create_ResColorMem_Configuration() const = 0;
    virtual HT_InitTerm_Configuration* HD_Create_InitTerm_Configuration() const = 0;
    virtual HT_Custom_Configurations* HD_Create_Custom_Configurations() const = 0;

    virtual HT_Meta_Capabilities* HD_Create_Meta_Capabilities() const = 0;
    virtual HT_Model* HD_Create_Model() const = 0;
    virtual HT_Family* HD_Create_Family() const = 0;

    virtual HT_CAD_Shoebox* HD_Create_CAD_Shoebox() const = 0;
    virtual HT_Shoebox* HD_Create_Shoebox() const = 0;

    // Like the caps loader and definition creators, it receives the error handler that the new
    // output is given.
    virtual HT_Plotter_IO*
    HD_Create_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler) const = 0;
};

// The standard creators. A creator fails on request through the host
// allocator's test controls, e.g. fail_allocations_of("HT_Pen_Capabilities").
class HT_Std_Plotter_Class_Factory : public HT_Plotter_Class_Factory, public HT_Object {
  public:
    // The class has no members beyond its bases, so defaulted construction and destruction are
    // enough.
    HT_Std_Plotter_Class_Factory();
    ~HT_Std_Plotter_Class_Factory() override;

    // Returns a PM_DRC_Caps_Loader.
    HT_Caps_Loader*
    HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
    // The standard capabilities and configuration are empty containers.
    HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const char16_t* a, const char16_t* b,
                                                            const char16_t* c) const override;
    HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const char16_t* a, const char16_t* b,
                                                              const char16_t* c) const override;
    // The new definition holds the given handler and no meta information, capabilities,
    // configuration or shoebox.
    HT_Plotter_Definition*
    HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;

    // Each of the nineteen creators from here down to HD_Create_Shoebox is defined by
    // PLAIN_CREATOR and returns a default-constructed object of its declared type.
    HT_Media_Capabilities* HD_Create_Media_Capabilities() const override;
    HT_Plotter_IO_Capabilities* HD_Create_Plotter_IO_Capabilities() const override;
    HT_Pen_Capabilities* HD_Create_Pen_Capabilities() const override;
    HT_Raster_Capabilities* HD_Create_Raster_Capabilities() const override;
    HT_Linetype_Capabilities* HD_Create_Linetype_Capabilities() const override;
    HT_ResColorMem_Capabilities* HD_Create_ResColorMem_Capabilities() const override;
    HT_InitTerm_Capabilities* HD_Create_InitTerm_Capabilities() const override;
    HT_Custom_Capabilities* HD_Create_Custom_Capabilities() const override;

    HT_Media_Configuration* HD_Create_Media_Configuration() const override;
    HT_Plotter_IO_Configuration* HD_Create_Plotter_IO_Configuration() const override;
    HT_Pen_Configuration* HD_Create_Pen_Configuration() const override;
    HT_ResColorMem_Configuration* HD_Create_ResColorMem_Configuration() const override;
    HT_InitTerm_Configuration* HD_Create_InitTerm_Configuration() const override;
    HT_Custom_Configurations* HD_Create_Custom_Configurations() const override;

    HT_Meta_Capabilities* HD_Create_Meta_Capabilities() const override;
    HT_Model* HD_Create_Model() const override;
    HT_Family* HD_Create_Family() const override;

    HT_CAD_Shoebox* HD_Create_CAD_Shoebox() const override;
    HT_Shoebox* HD_Create_Shoebox() const override;

    // An HT_Std_Plotter_IO.
    HT_Plotter_IO*
    HD_Create_Plotter_IO(HT_Smart_Pointer<HT_Error_Handler> error_handler) const override;
};
