#pragma once

// The step a command's run is in, as the command's lines name it ("page
// end"): for the line that says that memory ran out, and, in a run in a
// child process, for the command's line when the child crashed, since each
// step taken is noted in the notes the child shares with the command
// (child_notes.h).
namespace child_run {

class KeptStep {
  public:
    // The name, and each one taken after it, must outlive the object (a
    // string literal).
    explicit KeptStep(const char* name) noexcept { *this = name; }
    KeptStep(const KeptStep&) = delete;
    KeptStep& operator=(const KeptStep&) = delete;

    // Takes the step of the name.
    KeptStep& operator=(const char* name) noexcept;
    const char* name() const noexcept { return m_name; }
    // Where the name is kept, for command_line::MemoryShortageEnd.
    const char* const* place() const noexcept { return &m_name; }

  private:
    const char* m_name = nullptr;
};

} // namespace child_run
