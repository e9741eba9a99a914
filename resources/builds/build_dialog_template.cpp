// A source of its own, so that a program that links the build descriptors
// without being of a build (the host simulator) does not need one.
#include "resources/builds/language_build.h"
#include "resources/builds/resource_library_dialogs.h"
#include "resources/tables/dialog_templates.h"

const DialogTemplate* build_dialog_template(unsigned id) {
    return served_by_resource_library(id) ? nullptr : language_build().dialogs->find(id);
}
