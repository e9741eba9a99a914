#include "tools/jobcheck/decoder/jobcheck_command.h"

#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/job_dump.h"
#include "tools/jobcheck/decoder/page_png.h"

namespace jobcheck {

namespace {

constexpr const char* usage = "usage: jobcheck [--stream-out FILE] [--png FILE] JOBFILE\n"
                              "  checks a printer job file and describes it; exit status 0 when "
                              "the job keeps every rule,\n"
                              "  1 when it breaks one, 2 when a file cannot be read or written\n";

struct Options {
    std::string job_path;
    std::string stream_path;
    std::string png_path;
};

bool parse_options(const std::vector<std::string>& arguments, Options& options,
                   std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--stream-out" || argument == "--png") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a file name";
                return false;
            }
            (argument == "--png" ? options.png_path : options.stream_path) = arguments[++i];
        } else if (argument.starts_with("--") || !options.job_path.empty()) {
            error = "unexpected argument \"" + argument + "\"";
            return false;
        } else {
            options.job_path = argument;
        }
    }
    if (options.job_path.empty()) {
        error = "no job file given";
        return false;
    }
    return true;
}

} // namespace

int run_jobcheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parse_options(arguments, options, error)) {
        err << "jobcheck: " << error << '\n' << usage;
        return exit_failure;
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
        err << "jobcheck: " << options.job_path << ": " << job.violation << '\n';
    }
    if (!options.stream_path.empty()) {
        if (!job.packets_valid) {
            err << "jobcheck: no stream written: the packets break a rule\n";
        } else if (!write_file(options.stream_path, job.stream.bytes, error)) {
            err << "jobcheck: " << error << '\n';
            status = exit_failure;
        }
    }
    if (!options.png_path.empty()) {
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
