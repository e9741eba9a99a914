/*
 * Formats each failure line into a stack buffer, falls back to a heap buffer of the full length
 * for long lines, and passes the result to the sink. The sink is a single process-wide pointer;
 * while it is null, lines go to the standard error stream, which is flushed after each line.
 */
#include "job_output/diagnostic_line.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace job_output {
namespace {

void write_to_standard_error(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

DiagnosticSink g_sink = nullptr;

} // namespace

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) noexcept {
    DiagnosticSink previous = g_sink;
    g_sink = sink;
    return previous;
}

void report_failure_line(const char* format, ...) noexcept {
    char short_line[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list copy;
    // The first vsnprintf uses up the argument list, so the copy is kept for a second formatting
    // pass when the line turns out to be too long.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(short_line, sizeof short_line, format, arguments);
    va_end(arguments);

    std::string_view line;
    std::unique_ptr<char[]> long_line;
    // A negative length means formatting failed, so a bare lead is sent in its place.
    if (length < 0) {
        line = "ERROR!: \n";
    } else if (static_cast<std::size_t>(length) < sizeof short_line) {
        line = std::string_view(short_line, static_cast<std::size_t>(length));
    } else {
        // A long path: format again into a buffer of the full length, or keep
        // the cut line when there is no memory for it.
        long_line.reset(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]);
        if (long_line) {
            std::vsnprintf(long_line.get(), static_cast<std::size_t>(length) + 1, format, copy);
            line = std::string_view(long_line.get(), static_cast<std::size_t>(length));
        } else {
            // The cut line holds the first 511 characters that the first pass wrote.
            line = std::string_view(short_line, sizeof short_line - 1);
        }
    }
    va_end(copy);

    (g_sink != nullptr ? g_sink : write_to_standard_error)(line);
}

} // namespace job_output
