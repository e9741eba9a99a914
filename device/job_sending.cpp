/*
 * Sends a finished job file chunk by chunk for each copy while driving two progress bars.
 * job_chunks picks the chunk size from the file's length. send_job_file then opens the file and
 * allocates one zeroed chunk buffer. For each copy it seeks back to the start and passes the whole
 * chunks and then the rest to the caller's write. A cancel is checked only once a copy is
 * complete.
 */
#include "device/job_sending.h"

#include "device/progress_range.h"
#include "job_output/owned_file.h"

#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kLargeChunk = 65536;
constexpr std::uint32_t kSmallChunk = 4096;

bool read_exactly(std::FILE* file, std::uint8_t* buffer, std::uint32_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

} // namespace

Job_Chunks job_chunks(std::uint64_t job_size) noexcept {
    // A job of exactly 65536 bytes is not larger than the large chunk, so it goes out as 16 chunks
    // of 4096 bytes with no rest.
    const std::uint32_t chunk = job_size > kLargeChunk ? kLargeChunk : kSmallChunk;
    return {chunk, job_size / chunk, static_cast<std::uint32_t>(job_size % chunk)};
}

Job_Send_Result send_job_file(const char* job_path, std::int32_t copies,
                              const std::function<void(const std::uint8_t*, std::uint32_t)>& write,
                              const std::function<bool()>& cancelled, Job_Send_Progress& progress) {
    if (copies <= 0) {
        // With no copies, nothing is opened or sent, and the result reports neither a cancel nor a
        // failure.
        return {};
    }
    const job_output::OwnedFile job = job_output::open_file(job_path, "rb");
    if (!job) {
        return {false, Failed_Call::job_file_open};
    }
    const std::optional<std::uint64_t> size = job_output::file_length(job.get());
    if (!size) {
        return {false, Failed_Call::job_file_size};
    }
    const Job_Chunks chunks = job_chunks(*size);
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[chunks.chunk]());
    if (!buffer) {
        return {false, Failed_Call::job_buffer_allocation};
    }

    // The extra step per copy is the one taken at the copy's end. For example, 10 full chunks and
    // 3 copies give 11 steps per copy and 33 overall.
    const std::uint64_t steps_per_copy = chunks.full + 1;
    progress.set_all_copies_range(
        progress_bar_maximum(steps_per_copy * static_cast<std::uint64_t>(copies)));
    for (std::int32_t copy = 0; copy < copies; ++copy) {
        if (std::fseek(job.get(), 0, SEEK_SET) != 0) {
            return {false, Failed_Call::job_file_read};
        }
        progress.set_this_copy_range(progress_bar_maximum(steps_per_copy));
        for (std::uint64_t piece = 0; piece < chunks.full; ++piece) {
            if (!read_exactly(job.get(), buffer.get(), chunks.chunk)) {
                return {false, Failed_Call::job_file_read};
            }
            write(buffer.get(), chunks.chunk);
            progress.step_all_copies();
            progress.step_this_copy();
        }
        if (chunks.rest > 0) {
            if (!read_exactly(job.get(), buffer.get(), chunks.rest)) {
                return {false, Failed_Call::job_file_read};
            }
            write(buffer.get(), chunks.rest);
        }
        progress.step_all_copies();
        progress.step_this_copy();
        if (cancelled && cancelled()) {
            return {true, std::nullopt};
        }
    }
    return {};
}
