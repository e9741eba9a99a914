#include "tools/command_line/memory_shortage_end.h"

#include <cstdio>
#include <cstdlib>

namespace command_line {

MemoryShortageEnd::Ending MemoryShortageEnd::s_ending{};

MemoryShortageEnd::MemoryShortageEnd(const char* command, int status, const char* const* step)
    : m_previous(s_ending) {
    s_ending = {command, status, step, std::set_terminate(end)};
}

MemoryShortageEnd::~MemoryShortageEnd() {
    std::set_terminate(s_ending.before);
    s_ending = m_previous;
}

// Called by std::terminate, with memory to spare or none: the standard
// error stream is written without a buffer, and nothing here allocates.
void MemoryShortageEnd::end() {
    if (std::current_exception() != nullptr) {
        s_ending.before();
        std::abort();
    }
    // What the command wrote to its standard output before, then the line.
    std::fflush(stdout);
    const bool stepped = s_ending.step != nullptr && *s_ending.step != nullptr;
    std::fprintf(stderr, "%s: memory ran out%s%s\n", s_ending.command, stepped ? " during " : "",
                 stepped ? *s_ending.step : "");
    std::_Exit(s_ending.status);
}

} // namespace command_line
