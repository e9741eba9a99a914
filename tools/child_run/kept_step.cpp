/*
 * Taking a step keeps its name and writes it to this process's notes, if it keeps any.
 */
#include "tools/child_run/kept_step.h"

#include "tools/child_run/child_notes.h"

namespace child_run {

KeptStep& KeptStep::operator=(const char* name) noexcept {
    m_name = name;
    note_step(name);
    return *this;
}

} // namespace child_run
