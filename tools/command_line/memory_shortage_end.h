#pragma once

// The end of a command whose memory ran out before an exception could tell
// it. The C++ runtime makes each exception it throws in memory of its own,
// and keeps a reserve for when there is none, which it takes when the
// program starts; a command that started with too little memory for that
// reserve meets the first std::bad_alloc with none to make it in, and
// std::terminate ends the command with an abort while no exception is under
// way. While a MemoryShortageEnd lives, such an end writes instead the line
// "COMMAND: memory ran out during STEP" (the step as the command keeps it;
// "COMMAND: memory ran out" without one) to the standard error stream and
// ends the command with the status, as its own handling of std::bad_alloc
// would. An end by std::terminate with an exception under way (one that no
// handler takes, or one thrown out of a function that may not throw) is left
// to the handler there was before.
#include <exception>

namespace command_line {

class MemoryShortageEnd {
  public:
    // The command's name, its exit status when memory runs out, and where it
    // keeps the step it is in (null when it keeps none); they must outlive
    // this object.
    MemoryShortageEnd(const char* command, int status, const char* const* step);
    // Puts back the end there was before.
    ~MemoryShortageEnd();
    MemoryShortageEnd(const MemoryShortageEnd&) = delete;
    MemoryShortageEnd& operator=(const MemoryShortageEnd&) = delete;

  private:
    // What std::terminate does while this object lives.
    struct Ending {
        const char* command;
        int status;
        const char* const* step;
        std::terminate_handler before; // for an end with an exception under way
    };
    static void end();

    static Ending s_ending;
    const Ending m_previous;
};

} // namespace command_line
