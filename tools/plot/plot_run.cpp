#include "tools/plot/plot_run.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <sstream>

#include "platform/host/ht_plotter_io.h"
#include "platform/text/utf.h"
#include "platform/win/message_boxes.h"
#include "tools/child_run/child_notes.h"
#include "tools/child_run/kept_step.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/memory_shortage_end.h"
#include "tools/hostsim/descriptor_shortage_mark.h"
#include "tools/hostsim/driver_memory_error.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/message_box_lines.h"
#include "tools/hostsim/plot_drawing.h"
#include "tools/hostsim/status_display.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/job_dump.h"
#include "tools/jobcheck/decoder/page_png.h"
#include "tools/plot/device_pictures.h"
#include "tools/plot/driver_installation.h"
#include "tools/plot/file_size_limit.h"
#include "tools/plot/output_folder.h"
#include "tools/plot/output_folder_path.h"
#include "tools/plot/paper_limits.h"
#include "tools/plot/plot_setup.h"
#include "tools/plot/png_picture.h"
#include "tools/plot/sample_drawing.h"
#include "tools/plot/sent_copies.h"

namespace plot {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// While it lives, the bytes every plotter output writes go to the copies.
class ReceivedBy {
  public:
    explicit ReceivedBy(SentCopies& copies) {
        plotter_output::set_receiver([&copies](const std::uint8_t* bytes, std::uint32_t length) {
            copies.take(bytes, length);
        });
    }
    ~ReceivedBy() { plotter_output::set_receiver(nullptr); }
    ReceivedBy(const ReceivedBy&) = delete;
    ReceivedBy& operator=(const ReceivedBy&) = delete;
};

std::string seconds(Clock::duration duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(duration).count());
    return text;
}

struct PageTimes {
    Clock::duration page_start{};
    Clock::duration drawing{};
    Clock::duration page_end{};
};

// Where the run tells what it does: progress and results to out, failures
// and the driver's message boxes to err, the status window to out when out
// is a terminal.
struct Console {
    std::ostream& out;
    std::ostream& err;
    bool terminal;
};

// Why the driver sent the printer nothing: it refused the page when it
// showed a message box. A file of its own in its temporary folder that the
// limit of file size stopped is named with it.
std::string nothing_sent(bool box_shown, const fs::path& driver_temp) {
    std::string reason =
        box_shown ? "the driver refused the page" : "the driver sent the printer nothing";
    if (const auto stopped = file_at_size_limit(driver_temp)) {
        reason +=
            ": its file " + command_line::quoted(*stopped) + " reached the limit of file size";
    }
    return reason;
}

// Plots the page as the host does, with the driver in the output folder;
// what the printer gets goes to sent. The step the plot is in is kept in
// step, to be named when memory runs out.
void plot_page(const hostsim::LanguageBuildPlugin& plugin,
               const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
               const PlotOptions& options, const std::optional<Picture>& picture,
               const Console& console, const OutputFolder& output, PageTimes& times,
               const SentCopies& sent, child_run::KeptStep& step) {
    std::ostream& out = console.out;
    const hostsim::MessageBoxLines boxes(console.err);
    const hostsim::StatusDisplay status(out, console.terminal);
    const std::size_t boxes_before = platform::message_boxes().size();
    hostsim::HostRun run(plugin.device_creator(), definition);
    run.drive({}, hostsim::Step::configuration);

    const std::string title = "TK" + std::to_string(options.model) + " SAMPLE PLOT " +
                              std::to_string(options.resolution) + " DPI " +
                              colour_mode_name(options.colour_mode);
    Clock::time_point drawn_from;
    Clock::time_point drawn_to;
    hostsim::Page page;
    page.draw = [&](const HT_Action_Table&) {
        drawn_from = Clock::now();
        step = "drawing";
        out << "plot: drawing" << std::endl;
        const HT_Plotter_Device_Data& device = *run.device();
        const hostsim::PlotDrawing drawing(device);
        if (picture) {
            const int top = device.current_renderer_options().get_window_height();
            source_picture(device, drawing, {0, top, 0}, *picture);
        } else {
            draw_sample_drawing(device, drawing, title, options.resolution);
        }
        drawn_to = Clock::now();
        step = "page end";
        out << "plot: page end" << std::endl;
    };
    step = "page start";
    out << "plot: page start" << std::endl;
    const Clock::time_point started = Clock::now();
    run.drive({page}, hostsim::Step::pages);
    const Clock::time_point ended = Clock::now();
    step = "the release of the device";
    run.drive();
    if (drawn_from == Clock::time_point{}) {
        drawn_from = drawn_to = ended;
    }
    times = {drawn_from - started, drawn_to - drawn_from, ended - drawn_to};

    if (sent.total() == 0) {
        throw Failure{exit_plot_failed,
                      nothing_sent(platform::message_boxes().size() > boxes_before, output.temp())};
    }
}

// A definition of the plug-in with the plot of the options, confirmed in
// the Custom Properties dialog; tells what is plotted.
HT_Smart_Pointer<HT_Plotter_Definition> plot_definition(const hostsim::LanguageBuildPlugin& plugin,
                                                        const PlotOptions& options,
                                                        const std::optional<Picture>& picture,
                                                        std::ostream& out) {
    std::string error;
    HT_Smart_Pointer<HT_Plotter_Definition> definition = plugin.make_definition();
    Paper paper;
    const auto picture_size =
        picture ? std::optional(std::pair(picture->width, picture->height)) : std::nullopt;
    if (!choose_paper(*definition, options, picture_size, paper, error)) {
        throw Failure{command_line::exit_usage, error};
    }
    hostsim::PlotBuilder plot;
    if (!plot_configuration(*definition, options, paper, plot, error)) {
        throw Failure{exit_plot_failed, error};
    }
    plot.apply_to(*definition);
    std::string medium;
    if (!confirm_custom_properties(*definition, options, plot, medium, error)) {
        throw Failure{options.medium ? command_line::exit_usage : exit_plot_failed, error};
    }
    const std::string size =
        millimetres_text(paper.width_mm) + " x " + millimetres_text(paper.height_mm) + " mm";
    out << "plot: the " << options.build->name << " build ("
        << hostsim::plugin_file_name(*options.build) << ") on the TK" << options.model << ", paper "
        << platform::to_utf8(paper.key) << " (" << size << "), medium \"" << medium << "\", "
        << options.resolution << " dpi, " << colour_mode_name(options.colour_mode) << ", "
        << options.copies << (options.copies == 1 ? " copy" : " copies") << std::endl;
    return definition;
}

// The job of one copy, plotted through the options' language build: the
// plot's settings made and confirmed with the driver in a scratch folder,
// then the output folder taken and the page plotted with the driver in it.
// The step it is in is kept in step.
std::vector<std::uint8_t> job_of(const PlotOptions& options, const fs::path& output_folder,
                                 const std::optional<Picture>& picture, const Console& console,
                                 std::optional<OutputFolder>& output, PageTimes& times,
                                 child_run::KeptStep& step) {
    step = "the loading of the build";
    const hostsim::LanguageBuildPlugin plugin(
        options.plugins.empty() ? std::filesystem::path(RSTDV_PLUGIN_DIR) : options.plugins,
        *options.build);
    step = "the check of the arguments";
    SentCopies sent(options.copies);
    plugin.run([&] {
        try {
            HT_Smart_Pointer<HT_Plotter_Definition> definition;
            {
                const ScratchInstallation scratch(options.model);
                definition = plot_definition(plugin, options, picture, console.out);
            }
            step = "the driver's installation in the output folder";
            child_run::note_output_folder(output_folder);
            output.emplace(output_folder, options.model, console.out);
            const ReceivedBy received(sent);
            plot_page(plugin, definition, options, picture, console, *output, times, sent, step);
        } catch (const HT_Exception& error) {
            if (hostsim::ran_out_of_memory(error)) {
                throw std::bad_alloc();
            }
            throw;
        }
    });
    step = "the keeping of the job";
    std::vector<std::uint8_t> job;
    std::string reason;
    if (!sent.one_copy(job, reason)) {
        throw Failure{exit_plot_failed, reason};
    }
    return job;
}

std::optional<Picture> picture_of(const PlotOptions& options) {
    if (!options.image) {
        return std::nullopt;
    }
    Picture picture;
    std::string error;
    switch (read_png_picture(*options.image, picture, error)) {
    case PictureRead::read:
        break;
    case PictureRead::refused:
        throw Failure{command_line::exit_usage, error};
    case PictureRead::no_memory:
    case PictureRead::no_descriptor:
        throw Failure{exit_plot_failed, error};
    }
    return picture;
}

// Writes the job, runs the job inspector on the file and writes its report
// and the picture of the page.
void inspect(const OutputFolder& output, const std::vector<std::uint8_t>& job, int copies,
             std::ostream& out) {
    const std::string job_path = output.job().string();
    std::string error;
    if (!jobcheck::write_file(output.folder(), OutputFolder::job_name, job, error)) {
        throw Failure{exit_plot_failed, error};
    }
    out << "plot: job inspector" << std::endl;
    const jobcheck::DecodedJob decoded = jobcheck::decode_job_file(job_path);
    std::ostringstream report;
    jobcheck::write_job_dump(decoded, report);
    const std::string report_text = report.str();
    if (!jobcheck::write_file(
            output.folder(), OutputFolder::report_name,
            {reinterpret_cast<const std::uint8_t*>(report_text.data()), report_text.size()},
            error)) {
        throw Failure{exit_plot_failed, error};
    }
    if (!decoded.valid()) {
        throw Failure{exit_plot_failed, "the job inspector refuses the job: " + decoded.violation +
                                            "; its report is in " +
                                            command_line::quoted(output.report())};
    }
    out << "job: " << command_line::quoted(output.job()) << " (" << job.size() << " bytes";
    if (copies > 1) {
        out << ", sent " << copies << " times";
    }
    out << "); the job inspector finds that it keeps every rule ("
        << command_line::quoted(output.report()) << ")" << std::endl;
    if (!jobcheck::write_page_png(decoded.stream, output.folder(), OutputFolder::picture_name,
                                  error)) {
        throw Failure{exit_plot_failed, "no picture of the page: " + error};
    }
}

// The output folder the option names, with its links resolved, once its
// path is judged and found fit for the driver; the folder is held again
// when the plot makes or opens it.
fs::path judged_output_folder(const fs::path& given) {
    const OutputFolderPath judged = judge_output_folder(given);
    const fs::path& output_folder = judged.resolved;
    if (judged.problem) {
        throw Failure{problem_status(judged),
                      "--output: " + command_line::quoted(given) + " " + *judged.problem};
    }
    if (const auto problem = driver_path_problem(output_folder)) {
        const std::string folder = output_folder.string() == given.string()
                                       ? " "
                                       : " is " + command_line::quoted(output_folder) + ", which ";
        throw Failure{command_line::exit_usage,
                      "--output: " + command_line::quoted(given) + folder + *problem};
    }
    return output_folder;
}

// Plots as the options say; the step it is in is kept in step, to be named
// when memory runs out.
int plot(const PlotOptions& options, const Console& console, child_run::KeptStep& step) {
    std::ostream& out = console.out;
    const fs::path output_folder = judged_output_folder(fs::absolute(options.output));
    step = "the reading of the picture";
    std::optional<Picture> picture = picture_of(options);
    PageTimes times;
    std::optional<OutputFolder> output;
    const std::vector<std::uint8_t> job =
        job_of(options, output_folder, picture, console, output, times, step);
    picture.reset();
    step = "the report of the plot";
    try {
        inspect(*output, job, options.copies, out);
    } catch (const std::bad_alloc&) {
        throw Failure{exit_plot_failed, "not enough memory to inspect the job of " +
                                            std::to_string(job.size()) +
                                            " bytes and draw its page"};
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    png_picture_size(output->picture(), width, height);
    out << "picture: " << command_line::quoted(output->picture()) << " (" << width << " x "
        << height << " dots)\n";
    out << "page: " << seconds(times.page_start + times.drawing + times.page_end) << " (page start "
        << seconds(times.page_start) << ", drawing " << seconds(times.drawing) << ", page end "
        << seconds(times.page_end) << ")" << std::endl;
    return exit_plotted;
}

} // namespace

int run_plot_command(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, bool terminal) {
    return run_plot_command(arguments, {}, out, err, terminal);
}

int run_plot_command(const std::vector<std::string>& arguments,
                     const std::filesystem::path& plugins, std::ostream& out, std::ostream& err,
                     bool terminal) {
    child_run::KeptStep step("the check of the arguments");
    const command_line::MemoryShortageEnd shortage_end("plot", exit_plot_failed, step.place());
    // A run that fails after the platform found no descriptor for a file
    // fails for that, whatever the driver or the host made of it.
    const hostsim::DescriptorShortageMark descriptors;
    try {
        PlotOptions options;
        options.plugins = plugins;
        std::string error;
        switch (parse_plot_options(arguments, options, error)) {
        case command_line::Parsed::help:
            out << plot_usage;
            return exit_plotted;
        case command_line::Parsed::refused:
            err << command_line::refusal_line("plot", error);
            return command_line::exit_usage;
        case command_line::Parsed::run:
            break;
        }
        return plot(options, {out, err, terminal}, step);
    } catch (const Failure& failure) {
        err << "plot: " << descriptors.named_in(failure.reason) << '\n';
        return descriptors.since() ? exit_plot_failed : failure.status;
    } catch (const hostsim::BuildLoadRefused& refused) {
        err << "plot: " << descriptors.named_in(refused.what()) << '\n';
        return descriptors.since() ? exit_plot_failed : command_line::exit_usage;
    } catch (const std::bad_alloc&) {
        err << "plot: memory ran out during " << step.name() << '\n';
    } catch (const std::exception& exception) {
        err << "plot: " << descriptors.named_in(exception.what()) << '\n';
    }
    return exit_plot_failed;
}

} // namespace plot
