#pragma once

// A file the commands produce, written whole or not at all. The bytes go to
// a partial file beside it, ".<name>.<process>-<random number>.partial",
// always made new (never a file, pipe or link that stands at its name; a
// name taken is given up for another), under a name no one can foretell,
// and held by an flock while it is written. Only when every byte is written
// is it flushed to the disk and renamed to the file's name, which replaces
// what stood there (a link included, never what the link names). So the
// name holds either what it held before or the whole new file, never part
// of one, whatever stops the writer. A partial file that is not made whole
// is removed; one left by a writer that was killed is removed by the next
// writer of the same name.
//
// The name is judged first (see output_name.h): a name whose path others
// could change is refused, a stream at the name or where its trusted links
// lead is written as that stream, and an open descriptor of the command
// that the name resolves to (/dev/stderr, /dev/fd/N) is written through as
// it stands. A stream is opened without being cut short, and written only
// when it is what was judged. The partial file is made, and renamed, in the
// name's folder held open since it was judged.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/output_files/descriptor.h"
#include "tools/output_files/held_folder.h"
#include "tools/output_files/output_name.h"

namespace output_files {

class WholeFile {
  public:
    // Makes the partial file, after removing those that interrupted writers
    // of the same name left, or opens the stream the name stands for; see
    // ok() and error() (ENOMEM when memory ran out).
    explicit WholeFile(const std::filesystem::path& path) noexcept;
    // The same for the name in a folder held open, which was judged when it
    // was opened.
    WholeFile(const HeldFolder& folder, const std::string& name) noexcept;
    // Removes the partial file unless it was committed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Appends the bytes; false (and nothing more is written) once a write
    // failed.
    bool write(const void* bytes, std::size_t length) noexcept;
    // Flushes the partial file to the disk and renames it to the file's
    // name; false when that or an earlier step failed, and the partial file
    // is then removed.
    bool commit() noexcept;

    // False once a step failed.
    bool ok() const noexcept { return m_error == 0; }
    // The errno of the step that failed first; 0 while none has.
    int error() const noexcept { return m_error; }
    // The line's end that says why the file could not be written, naming
    // what was refused at the name with its owner and mode (cannot_write).
    std::string failure() const;
    const std::filesystem::path& path() const noexcept { return m_path; }

  private:
    void open(OutputName judged) noexcept;
    void open_stream(const OutputName& judged) noexcept;
    void open_partial() noexcept;
    void refuse_changed() noexcept;
    void fail(int error) noexcept;
    void discard() noexcept;

    std::filesystem::path m_path;
    // The folder of the file, held open, and the file's and the partial
    // file's names in it; the partial file's is empty while there is none.
    Descriptor m_folder;
    std::string m_name;
    std::string m_partial;
    std::FILE* m_file = nullptr;
    int m_error = 0;
    // Why the name was refused; empty when it was not.
    std::string m_refusal;
};

// Removes the partial files that writers of the file of the name in the
// folder left behind when they were stopped: those of the user's own that
// no live writer holds. Nothing else is touched, another user's file at a
// partial file's name least of all; a failure to remove one is no error.
void remove_abandoned_partials(const HeldFolder& folder, const std::string& name) noexcept;

// The file written whole with the bytes; false with the errno of the failed
// step in error.
bool write_whole_file(const std::filesystem::path& path, const void* bytes, std::size_t length,
                      int& error) noexcept;

// Why a write failed, as the messages say it: a full disk or quota, the
// limit of file size and the limit of open files are named as such ("the
// disk is full", "the limit of open files (7) is reached"), any other error
// by its system text.
std::string write_failure_reason(int error);

// The line's end that says why the file could not be written: "cannot write
// \"/out/job.prn\": the disk is full".
std::string cannot_write(const std::filesystem::path& path, int error);

} // namespace output_files
