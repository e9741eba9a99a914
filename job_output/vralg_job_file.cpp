#include "job_output/vralg_job_file.h"

#include "job_output/diagnostic_line.h"
#include "job_output/jxmb_library.h"
#include "job_output/jxmb_packets.h"
#include "job_output/owned_file.h"

#include <cstdio>
#include <memory>
#include <new>

using job_output::open_file;
using job_output::OwnedFile;
using job_output::report_failure_line;

namespace {

constexpr std::size_t piece_size = 10 * jxmb_max_data_length;
constexpr std::int32_t failed = 1;

using Buffer = std::unique_ptr<std::uint8_t[]>;

const char* printable(const char* path) {
    return path != nullptr ? path : "";
}

// Every byte must reach the file: a short write is a failure whether or not
// the error indicator says so.
bool write_whole(std::FILE* file, const std::uint8_t* bytes, std::size_t length) {
    return length == 0 || std::fwrite(bytes, 1, length, file) == length;
}

// Header or trailer packets, built by the two-call size protocol.
struct Packets {
    Buffer bytes;
    std::uint32_t size = 0;
};

// 0, the library's code after its line, or 1 after the memory line.
template <typename Create>
std::int32_t build_packets(JXMBAttrSet* set, Create create, const char* name, Packets& packets) {
    std::int32_t result = create(set, nullptr, &packets.size);
    if (result == jxmb_result::buffer_too_small) {
        packets.bytes.reset(new (std::nothrow) std::uint8_t[packets.size]);
        if (!packets.bytes) {
            report_failure_line("ERROR!: Memory not enough.\n");
            return failed;
        }
        result = create(set, packets.bytes.get(), &packets.size);
        if (result == jxmb_result::done) {
            return result;
        }
    }
    report_failure_line("ERROR!: %s failed. code = %ld.\n", name, static_cast<long>(result));
    return result;
}

// 0, or 1 after the write line.
std::int32_t write_packets(std::FILE* job, const Packets& packets, const char* job_path) {
    if (!write_whole(job, packets.bytes.get(), packets.size)) {
        report_failure_line("ERROR!: Can't write the file \"%s\".\n", job_path);
        return failed;
    }
    return jxmb_result::done;
}

// Reads the next piece of the stream: its length, and whether it is the
// stream's last. A full piece is the last only when nothing follows it, so
// one byte is looked at ahead. False on a read error.
bool read_piece(std::FILE* stream, std::uint8_t* piece, std::size_t& length, bool& last) {
    length = std::fread(piece, 1, piece_size, stream);
    if (std::ferror(stream) != 0) {
        return false;
    }
    if (length < piece_size) {
        last = true;
        return true;
    }
    const int next = std::fgetc(stream);
    if (next == EOF) {
        last = true;
        return std::ferror(stream) == 0;
    }
    last = false;
    return std::ungetc(next, stream) != EOF;
}

// The stream as data packets. 0, the library's code after its line, or 1
// after a memory, read or write line.
std::int32_t write_data(JXMBAttrSet* set, std::FILE* stream, const char* stream_path,
                        std::FILE* job, const char* job_path) {
    std::uint32_t capacity = 0;
    std::int32_t result = JXMBLib_GetData(set, nullptr, nullptr, nullptr, &capacity, 0);
    if (result != jxmb_result::buffer_too_small) {
        report_failure_line("ERROR!: JXMBLib_GetData failed. code = %ld.\n",
                            static_cast<long>(result));
        return result;
    }
    Buffer packet(new (std::nothrow) std::uint8_t[capacity]);
    Buffer piece(new (std::nothrow) std::uint8_t[piece_size]);
    if (!packet || !piece) {
        report_failure_line("ERROR!: Memory not enough.\n");
        return failed;
    }
    for (;;) {
        std::size_t length = 0;
        bool last = false;
        if (!read_piece(stream, piece.get(), length, last)) {
            report_failure_line("ERROR!: Can't read the file \"%s\".\n", stream_path);
            return failed;
        }
        if (length == 0) {
            return jxmb_result::done;
        }
        const std::uint8_t* input = piece.get();
        auto left = static_cast<std::uint32_t>(length);
        do {
            std::uint32_t size = capacity;
            result = JXMBLib_GetData(set, &input, &left, packet.get(), &size, last ? 1 : 0);
            if (result != jxmb_result::done && result != jxmb_result::data_pending) {
                report_failure_line("ERROR!: JXMBLib_GetData failed. code = %ld.\n",
                                    static_cast<long>(result));
                return result;
            }
            if (!write_whole(job, packet.get(), size)) {
                report_failure_line("ERROR!: Can't write the file \"%s\".\n", job_path);
                return failed;
            }
        } while (result == jxmb_result::data_pending);
        if (last) {
            return jxmb_result::done;
        }
    }
}

} // namespace

std::int32_t VRALG_CreateJobFile(JXMBAttrSet* set, const char* stream_path,
                                 const char* job_path) noexcept {
    OwnedFile job;
    {
        Packets header;
        std::int32_t result =
            build_packets(set, JXMBLib_CreateHeader, "JXMBLib_CreateHeader", header);
        if (result != jxmb_result::done) {
            return result;
        }
        job = open_file(job_path, "wb+");
        if (!job) {
            report_failure_line("ERROR!: Can't open the file \"%s\".\n", printable(job_path));
            return failed;
        }
        if ((result = write_packets(job.get(), header, job_path)) != jxmb_result::done) {
            return result;
        }
    }
    const OwnedFile stream = open_file(stream_path, "rb");
    if (!stream) {
        report_failure_line("ERROR!: Can't open the file \"%s\".\n", printable(stream_path));
        return failed;
    }
    std::int32_t result = write_data(set, stream.get(), stream_path, job.get(), job_path);
    if (result != jxmb_result::done) {
        return result;
    }
    Packets trailer;
    result = build_packets(set, JXMBLib_CreateTrailer, "JXMBLib_CreateTrailer", trailer);
    if (result != jxmb_result::done) {
        return result;
    }
    if ((result = write_packets(job.get(), trailer, job_path)) != jxmb_result::done) {
        return result;
    }
    // A full disk often shows only when the buffered end of the file goes out.
    const bool flushed = std::fflush(job.get()) == 0 && std::ferror(job.get()) == 0;
    if (std::fclose(job.release()) != 0 || !flushed) {
        report_failure_line("ERROR!: Can't write the file \"%s\".\n", job_path);
        return failed;
    }
    JXMBLib_Close(set);
    return jxmb_result::done;
}
