#include "tools/child_run/child_notes.h"

#include <cstddef>
#include <cstring>

namespace child_run {

namespace {

Notes* kept_notes = nullptr;

// The text in the note, cut to its size when it does not fit.
template <std::size_t size> void cut_into(char (&note)[size], const char* text) noexcept {
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(note, text, length);
    note[length] = '\0';
}

// The folder's path in the note, or none when it does not fit.
template <std::size_t size>
void folder_into(char (&note)[size], const std::filesystem::path& folder) noexcept {
    const std::string& path = folder.native();
    cut_into(note, path.size() < size ? path.c_str() : "");
}

template <std::size_t size> std::string text_of(const char (&note)[size]) {
    return std::string(note, strnlen(note, size));
}

} // namespace

NotesRead read_notes(const Notes& notes) {
    return {text_of(notes.step), text_of(notes.scratch_base), text_of(notes.output_folder)};
}

void keep_notes_in(Notes* notes) noexcept {
    kept_notes = notes;
}

void note_step(const char* step) noexcept {
    if (kept_notes != nullptr) {
        cut_into(kept_notes->step, step);
    }
}

void note_scratch_base(const std::filesystem::path& folder) noexcept {
    if (kept_notes != nullptr) {
        folder_into(kept_notes->scratch_base, folder);
    }
}

void note_output_folder(const std::filesystem::path& folder) noexcept {
    if (kept_notes != nullptr) {
        folder_into(kept_notes->output_folder, folder);
    }
}

} // namespace child_run
