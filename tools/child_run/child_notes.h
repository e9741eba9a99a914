#pragma once

// What a command's run in a child process (run_in_child.h) notes for the
// command as it goes, in memory the two share: the step the run is in, and
// the folders in which the command removes what the run left when it
// crashed. The code that crashed may have written anywhere in the child's
// memory, the notes included: the command reads each note as text of at
// most its size, whatever the child left there, and removes in the folders
// only what their own rules of removal allow (a scratch folder whose plot
// ended, a partial file that no writer holds).
#include <climits>
#include <filesystem>
#include <string>

namespace child_run {

struct Notes {
    char step[256];
    // The folder in which the run makes its scratch folders.
    char scratch_base[PATH_MAX];
    // The folder into which the run writes its outputs.
    char output_folder[PATH_MAX];
};

// The notes as the command reads them once the child has ended.
struct NotesRead {
    std::string step;
    std::filesystem::path scratch_base;
    std::filesystem::path output_folder;
};
NotesRead read_notes(const Notes& notes);

// The notes this process writes from now on: the shared ones in the child of
// a run, none (null) in any other process.
void keep_notes_in(Notes* notes) noexcept;

// Each notes the text in this process's notes, if it keeps any: a step cut
// to the note's size, a folder whose path does not fit as none.
void note_step(const char* step) noexcept;
void note_scratch_base(const std::filesystem::path& folder) noexcept;
void note_output_folder(const std::filesystem::path& folder) noexcept;

} // namespace child_run
