#pragma once

// The exceptions of the plotter definition and its meta information: host
// errors with the resource library's text for the message id (100 an object
// was not made, 103 the driver's own data is missing or unreadable), the
// place, what is missing, and the source's revision text.
#include <cstdint>
#include <memory>

#include "plotter_model/object_not_made.h"

inline constexpr const char16_t* kDefinitionSource = u".\\rasterpldef";
inline constexpr const char16_t* kDefinitionRevision = u"$Workfile: rasterpldef $ $Revision: 24 $";

[[noreturn]] void throw_definition_error(std::uint32_t message_id, const char16_t* location,
                                         const char16_t* detail);

// The object, owned; HT_Error 100 located at the definition's source when
// it was not made.
template <class Object>
std::unique_ptr<Object> made_for_definition(Object* object, const char16_t* detail) {
    return made_or_thrown(object, kDefinitionSource, detail, kDefinitionRevision);
}
