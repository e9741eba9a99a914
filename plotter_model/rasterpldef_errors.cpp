#include "plotter_model/rasterpldef_errors.h"

void throw_definition_error(std::uint32_t message_id, const char16_t* location,
                            const char16_t* detail) {
    throw HT_Error(get_resource_module(), message_id, location, detail, kDefinitionRevision);
}
