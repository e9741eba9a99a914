/*
 * A stream buffer that holds report bytes in a fixed array and hands them to write(2) on its
 * descriptor when the array fills, on sync and on close. overflow, sync and close all drain
 * through write_held, which keeps the errno of the first failure and then empties the array. Once
 * an error is kept, later drains drop what they hold. The destructor closes too, so a second close
 * finds the descriptor at -1 and only drains.
 */
#include "tools/jobcheck/decoder/report_output.h"

#include "tools/output_files/whole_file.h"

#include <unistd.h>

#include <cerrno>

namespace jobcheck {

ReportOutput::ReportOutput(int descriptor) : descriptor_(descriptor) {
    // The put area is the whole array, so overflow is called only when all of it is full.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ReportOutput::~ReportOutput() {
    close();
}

bool ReportOutput::close() {
    const bool written = write_held();
    if (descriptor_ >= 0) {
        // A failed close is kept only when no write failed before it.
        if (::close(descriptor_) != 0 && error_ == 0) {
            error_ = errno;
        }
        descriptor_ = -1;
    }
    return written && error_ == 0;
}

ReportOutput::int_type ReportOutput::overflow(int_type byte) {
    if (!write_held()) {
        return traits_type::eof();
    }
    // write_held has just reset the put area, so there is room for the byte; eof only drains.
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int ReportOutput::sync() {
    return write_held() ? 0 : -1;
}

bool ReportOutput::write_held() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
        if (written > 0) {
            next += written;
        } else if (written == 0 || errno != EINTR) {
            // A write that takes nothing would be tried for ever.
            error_ = written == 0 ? EIO : errno;
        }
    }
    // Reset even after a failure, so what was held is dropped rather than tried again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

std::string report_not_written(int error) {
    return "cannot write the report to the standard output: " +
           output_files::write_failure_reason(error);
}

} // namespace jobcheck
