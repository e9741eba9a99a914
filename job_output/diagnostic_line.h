#pragma once

#include <string_view>

// The command writer and the job-file writer report each failure as one line
// on the standard error stream, beginning "ERROR!: ". All such lines pass
// through one sink so that a test can collect them.
namespace job_output {

using DiagnosticSink = void (*)(std::string_view line);

// Routes every later line to sink (null: back to the standard error stream)
// and returns the sink that was in place.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) noexcept;

// Formats one line (printf rules; the format carries the "ERROR!: " lead and
// the final newline) and hands it to the sink.
void report_failure_line(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

} // namespace job_output
