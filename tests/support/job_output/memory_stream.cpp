/*
 * Wraps open_memstream so that writers taking a FILE* fill a growing buffer; contents() copies it
 * out, and the destructor closes the stream and then frees the buffer.
 */
#include "tests/support/job_output/memory_stream.h"

#include <cstdlib>
#include <stdexcept>

namespace test_support {

MemoryStream::MemoryStream() : file_(open_memstream(&buffer_, &size_)) {
    if (file_ == nullptr) {
        throw std::runtime_error("cannot open a memory stream");
    }
}

MemoryStream::~MemoryStream() {
    std::fclose(file_);
    std::free(buffer_);
}

std::string MemoryStream::contents() {
    // open_memstream updates buffer_ and size_ only on a flush or a close, so contents() has to
    // flush before it copies.
    std::fflush(file_);
    return std::string(buffer_, size_);
}

} // namespace test_support
