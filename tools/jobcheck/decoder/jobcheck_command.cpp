/*
 * Implements the jobcheck command. It parses the options, reads and decodes the job file, writes
 * the dump to out, and then may write the command stream and a page picture. The status becomes 1
 * for a violation and 2 for a failed read or write, and a failed write replaces a violation's 1.
 */
#include "tools/jobcheck/decoder/jobcheck_command.h"

#include "tools/command_line/command_line.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/job_dump.h"
#include "tools/jobcheck/decoder/page_png.h"

namespace jobcheck {

namespace {

constexpr const char* usage =
    "usage: jobcheck [--stream-out FILE] [--png FILE] JOBFILE\n"
    "  checks a printer job file of at most 1 GiB (1073741824 bytes) and describes it\n"
    "  --stream-out FILE  writes the command stream the job's packets carry\n"
    "  --png FILE         writes a picture of the page\n"
    "  exit status 0 when the job keeps every rule, 1 when it breaks one, 2 for bad\n"
    "  arguments, a larger file, or a file that cannot be read or written\n";
// Ties the number printed in the usage text to max_job_file_bytes, so the text cannot drift from
// the limit.
static_assert(max_job_file_bytes == 1073741824, "the usage gives the largest job file");

struct Options {
    std::string job_path;
    std::string stream_path;
    std::string png_path;
};

command_line::Parsed parse_options(const std::vector<std::string>& arguments, Options& options,
                                   std::string& error) {
    const std::vector<command_line::Option> known = {
        {"--stream-out", "a file name", command_line::into(options.stream_path)},
        {"--png", "a file name", command_line::into(options.png_path)},
    };
    // The first operand becomes the job path. Any second operand is refused.
    const auto job = [&](const std::string& argument, std::string& reason) {
        if (!options.job_path.empty()) {
            return command_line::refuse_operand(argument, reason);
        }
        options.job_path = argument;
        return true;
    };
    command_line::Parsed parsed = command_line::parse(arguments, known, job, error);
    // Parsing can succeed with no operand at all, so that case is refused here.
    if (parsed == command_line::Parsed::run && options.job_path.empty()) {
        error = "no job file given";
        parsed = command_line::Parsed::refused;
    }
    return parsed;
}

} // namespace

int run_jobcheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    switch (parse_options(arguments, options, error)) {
    case command_line::Parsed::help:
        out << usage;
        return exit_valid;
    case command_line::Parsed::refused:
        err << command_line::refusal_line("jobcheck", error);
        return exit_failure;
    case command_line::Parsed::run:
        break;
    }
    std::vector<std::uint8_t> file;
    if (!read_file(options.job_path, file, error)) {
        err << "jobcheck: " << error << '\n';
        return exit_failure;
    }
    const DecodedJob job = decode_job(std::move(file));
    write_job_dump(job, out);
    int status = job.valid() ? exit_valid : exit_violation;
    if (!job.valid()) {
        err << "jobcheck: " << command_line::quoted(options.job_path) << ": " << job.violation
            << '\n';
    }
    if (!options.stream_path.empty()) {
        // The stream needs only valid packets, even when a later decoding step failed. Declining
        // to write it is reported but does not change the status.
        if (!job.packets_valid) {
            err << "jobcheck: no stream written: the packets break a rule\n";
        } else if (!write_file(options.stream_path, job.stream.bytes, error)) {
            err << "jobcheck: " << error << '\n';
            status = exit_failure;
        }
    }
    if (!options.png_path.empty()) {
        // The picture needs the whole job to be valid.
        if (!job.valid()) {
            err << "jobcheck: no picture written: the job breaks a rule\n";
        } else if (!write_page_png(job.stream, options.png_path, error)) {
            err << "jobcheck: " << error << '\n';
            status = exit_failure;
        }
    }
    return status;
}

} // namespace jobcheck
