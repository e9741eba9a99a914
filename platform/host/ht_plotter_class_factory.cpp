/*
 * Implements the standard plotter class factory, where every creator makes a new standard object
 * through host_new and returns it to its caller. The creators that take an error handler pass it
 * on to the new object with std::move. The two that take three strings ignore them and build empty
 * standard containers. The nineteen that take nothing come from one macro that default-constructs
 * the named type. No creator keeps state or remembers what it made, so calls may come in any
 * number and order.
 */
#include "platform/host/ht_plotter_class_factory.h"

#include <utility>

HT_Plotter_Class_Factory::~HT_Plotter_Class_Factory() = default;

HT_Std_Plotter_Class_Factory::HT_Std_Plotter_Class_Factory() = default;
HT_Std_Plotter_Class_Factory::~HT_Std_Plotter_Class_Factory() = default;

// The caller gets a PM_DRC_Caps_Loader seen through its HT_Caps_Loader base.
HT_Caps_Loader* HT_Std_Plotter_Class_Factory::HD_Create_Caps_Loader(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return host_new<PM_DRC_Caps_Loader>(std::move(error_handler));
}

// All three strings are unnamed and unused, so any values, null included, give the same empty
// HT_Std_Plotter_Capabilities, as the configuration creator below does too.
HT_Plotter_Capabilities*
HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(const char16_t*, const char16_t*,
                                                             const char16_t*) const {
    return host_new<HT_Std_Plotter_Capabilities>();
}

HT_Plotter_Configuration*
HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Configuration(const char16_t*, const char16_t*,
                                                              const char16_t*) const {
    return host_new<HT_Std_Plotter_Configuration>();
}

HT_Plotter_IO* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_IO(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return host_new<HT_Std_Plotter_IO>(std::move(error_handler));
}

HT_Plotter_Definition* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    HT_Smart_Pointer<HT_Error_Handler> error_handler) const {
    return host_new<HT_Std_Plotter_Definition>(std::move(error_handler));
}

// For example, PLAIN_CREATOR(HT_Model, HD_Create_Model) expands to HT_Model*
// HT_Std_Plotter_Class_Factory::HD_Create_Model() const { return host_new<HT_Model>(); }. The
// macro is undefined after the list so it does not reach the code that follows.
#define PLAIN_CREATOR(Type, name)                                                                  \
    Type* HT_Std_Plotter_Class_Factory::name() const {                                             \
        return host_new<Type>();                                                                   \
    }

// Each entry must match a const no-argument override declared in the class, or the definition
// fails to compile.
PLAIN_CREATOR(HT_Media_Capabilities, HD_Create_Media_Capabilities)
PLAIN_CREATOR(HT_Plotter_IO_Capabilities, HD_Create_Plotter_IO_Capabilities)
PLAIN_CREATOR(HT_Pen_Capabilities, HD_Create_Pen_Capabilities)
PLAIN_CREATOR(HT_Raster_Capabilities, HD_Create_Raster_Capabilities)
PLAIN_CREATOR(HT_Linetype_Capabilities, HD_Create_Linetype_Capabilities)
PLAIN_CREATOR(HT_ResColorMem_Capabilities, HD_Create_ResColorMem_Capabilities)
PLAIN_CREATOR(HT_InitTerm_Capabilities, HD_Create_InitTerm_Capabilities)
PLAIN_CREATOR(HT_Custom_Capabilities, HD_Create_Custom_Capabilities)
PLAIN_CREATOR(HT_Media_Configuration, HD_Create_Media_Configuration)
PLAIN_CREATOR(HT_Plotter_IO_Configuration, HD_Create_Plotter_IO_Configuration)
PLAIN_CREATOR(HT_Pen_Configuration, HD_Create_Pen_Configuration)
PLAIN_CREATOR(HT_ResColorMem_Configuration, HD_Create_ResColorMem_Configuration)
PLAIN_CREATOR(HT_InitTerm_Configuration, HD_Create_InitTerm_Configuration)
PLAIN_CREATOR(HT_Custom_Configurations, HD_Create_Custom_Configurations)
PLAIN_CREATOR(HT_Meta_Capabilities, HD_Create_Meta_Capabilities)
PLAIN_CREATOR(HT_Model, HD_Create_Model)
PLAIN_CREATOR(HT_Family, HD_Create_Family)
PLAIN_CREATOR(HT_CAD_Shoebox, HD_Create_CAD_Shoebox)
PLAIN_CREATOR(HT_Shoebox, HD_Create_Shoebox)

#undef PLAIN_CREATOR
