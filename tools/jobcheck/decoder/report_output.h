#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace jobcheck {

// The stream buffer of the command's report on a file descriptor (the
// standard output). It keeps the errno of the first write that fails, which
// a stdio stream forgets by the time it is closed, so that a report that
// could not be written is named with its reason instead of passed over.
// After a failure the rest of the report is dropped. Its buffer is large:
// a command makes the object with static storage, off its stack.
class ReportOutput : public std::streambuf {
  public:
    explicit ReportOutput(int descriptor);
    ~ReportOutput() override;
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Writes what is held and closes the descriptor; false when a write or
    // the close failed.
    bool close();
    // The errno of the first write or close that failed; 0 while none has.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type byte) override;
    int sync() override;

  private:
    bool write_held();

    int descriptor_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// The line that says why the report is missing: "cannot write the report
// to the standard output: the disk is full".
std::string report_not_written(int error);

} // namespace jobcheck
