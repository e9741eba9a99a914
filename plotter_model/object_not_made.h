#pragma once

// The plug-in's constructors take ownership of each object they make and
// refuse to go on without it: HT_Error 100 ("an object was not made") with
// the place, the name of the missing object and the source's revision text.
#include <memory>

#include "platform/host/ht_exception.h"
#include "plotter_model/mfcdll1_app.h"

template <class Object>
std::unique_ptr<Object> made_or_thrown(Object* object, const char16_t* location,
                                       const char16_t* detail, const char16_t* revision) {
    if (object == nullptr) {
        throw HT_Error(get_resource_module(), 100, location, detail, revision);
    }
    return std::unique_ptr<Object>(object);
}
