#include "tools/plot/plot_run.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/host/ht_plotter_io.h"
#include "platform/text/utf.h"
#include "platform/win/message_boxes.h"
#include "platform/win/printer_driver_directory.h"
#include "platform/win/temp_path.h"
#include "shared/model_table.h"
#include "tests/support/media_database/sample_databases.h"
#include "tools/command_line/command_line.h"
#include "tools/hostsim/host_run.h"
#include "tools/hostsim/language_build_plugin.h"
#include "tools/hostsim/message_box_lines.h"
#include "tools/hostsim/plot_drawing.h"
#include "tools/hostsim/status_display.h"
#include "tools/jobcheck/decoder/job_decoder.h"
#include "tools/jobcheck/decoder/jobcheck_command.h"
#include "tools/plot/device_pictures.h"
#include "tools/plot/plot_setup.h"
#include "tools/plot/png_picture.h"
#include "tools/plot/sample_drawing.h"

namespace plot {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A failure of the run: its exit status and its line.
struct Failure {
    int status;
    std::string reason;
};

// The driver's installation under the output folder: the printer-driver
// folder with the sample databases of the model and of the TK2200 (which
// every plotter definition checks), and the user's temporary folder, which
// the platform reports while the object lives.
class DriverFolders {
  public:
    DriverFolders(const fs::path& output, int model)
        : m_printer_driver(output / "printer-driver"), m_temp(output / "temp") {
        std::error_code error;
        fs::create_directories(m_printer_driver / "3", error);
        if (error) {
            throw Failure{command_line::exit_usage,
                          "cannot make the folder " + command_line::quoted(m_printer_driver / "3") +
                              ": " + error.message()};
        }
        for (const int installed : {model, 2200}) {
            const fs::path path =
                m_printer_driver / "3" / media_db_fixture::sample_database_file_name(installed);
            if (!media_db_fixture::built_sample_database(installed).write(path.string())) {
                throw Failure{exit_plot_failed, "cannot write " + command_line::quoted(path)};
            }
        }
        platform::set_printer_driver_directory(platform::from_utf8(m_printer_driver.string()));
        platform::set_temp_folder(m_temp);
    }
    ~DriverFolders() {
        platform::set_printer_driver_directory(std::nullopt);
        platform::set_temp_folder(std::nullopt);
    }
    DriverFolders(const DriverFolders&) = delete;
    DriverFolders& operator=(const DriverFolders&) = delete;

    const fs::path& databases() const { return m_printer_driver; }

  private:
    fs::path m_printer_driver;
    fs::path m_temp;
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

// Plots the page as the host does. Returns what the printer got.
std::vector<std::uint8_t> plot_page(const hostsim::LanguageBuildPlugin& plugin,
                                    const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                    const PlotOptions& options,
                                    const std::optional<Picture>& picture, const Console& console,
                                    PageTimes& times) {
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
        out << "plot: page end" << std::endl;
    };
    out << "plot: page start" << std::endl;
    const Clock::time_point started = Clock::now();
    run.drive({page}, hostsim::Step::pages);
    const Clock::time_point ended = Clock::now();
    run.drive();
    if (drawn_from == Clock::time_point{}) {
        drawn_from = drawn_to = ended;
    }
    times = {drawn_from - started, drawn_to - drawn_from, ended - drawn_to};

    const plotter_output::Record* record = run.plotter_output();
    if (record == nullptr || record->bytes.empty()) {
        throw Failure{exit_plot_failed, platform::message_boxes().size() > boxes_before
                                            ? "the driver refused the page"
                                            : "the driver sent the printer nothing"};
    }
    return record->bytes;
}

// One copy of the job, when what the printer got is the copies of one job.
std::vector<std::uint8_t> one_copy(const std::vector<std::uint8_t>& sent, int copies) {
    const std::size_t size = sent.size() / static_cast<std::size_t>(copies);
    bool repeated = size * static_cast<std::size_t>(copies) == sent.size();
    for (std::size_t i = size; repeated && i < sent.size(); ++i) {
        repeated = sent[i] == sent[i % size];
    }
    if (!repeated) {
        throw Failure{exit_plot_failed, "the printer got " + std::to_string(sent.size()) +
                                            " bytes, not " + std::to_string(copies) +
                                            " copies of one job"};
    }
    return {sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(size)};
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
    char size[64];
    std::snprintf(size, sizeof size, "%.4g x %.4g mm", paper.width_mm, paper.height_mm);
    out << "plot: the " << options.build->name << " build ("
        << hostsim::plugin_file_name(*options.build) << ") on the TK" << options.model << ", paper "
        << platform::to_utf8(paper.key) << " (" << size << "), medium \"" << medium << "\", "
        << options.resolution << " dpi, " << colour_mode_name(options.colour_mode) << ", "
        << options.copies << (options.copies == 1 ? " copy" : " copies") << std::endl;
    return definition;
}

// The job of one copy, plotted through the options' language build.
std::vector<std::uint8_t> job_of(const PlotOptions& options, const std::optional<Picture>& picture,
                                 const Console& console, PageTimes& times) {
    const hostsim::LanguageBuildPlugin plugin(RSTDV_PLUGIN_DIR, *options.build);
    std::vector<std::uint8_t> sent;
    plugin.run([&] {
        const auto definition = plot_definition(plugin, options, picture, console.out);
        sent = plot_page(plugin, definition, options, picture, console, times);
    });
    return one_copy(sent, options.copies);
}

int plot(const PlotOptions& options, const Console& console) {
    std::ostream& out = console.out;
    std::optional<Picture> picture;
    std::string error;
    if (options.image) {
        picture.emplace();
        if (!read_png_picture(*options.image, *picture, error)) {
            throw Failure{command_line::exit_usage, error};
        }
    }
    const fs::path output = fs::absolute(options.output);
    const DriverFolders folders(output, options.model);
    out << "plot: sample media databases in " << command_line::quoted(folders.databases() / "3")
        << std::endl;

    PageTimes times;
    const std::vector<std::uint8_t> job = job_of(options, picture, console, times);

    const fs::path job_path = output / "job.prn";
    const fs::path report_path = output / "jobcheck.txt";
    const fs::path picture_path = output / "page.png";
    if (!jobcheck::write_file(job_path.string(), job, error)) {
        throw Failure{exit_plot_failed, error};
    }
    out << "plot: job inspector" << std::endl;
    std::ostringstream report;
    std::ostringstream problems;
    const int checked = jobcheck::run_jobcheck({job_path.string(), "--png", picture_path.string()},
                                               report, problems);
    const std::string report_text = report.str();
    if (!jobcheck::write_file(
            report_path.string(),
            {reinterpret_cast<const std::uint8_t*>(report_text.data()), report_text.size()},
            error)) {
        throw Failure{exit_plot_failed, error};
    }
    if (checked != jobcheck::exit_valid) {
        console.err << problems.str();
        throw Failure{exit_plot_failed, "the job inspector refuses the job; its report is in " +
                                            command_line::quoted(report_path)};
    }
    out << "job: " << command_line::quoted(job_path) << " (" << job.size() << " bytes";
    if (options.copies > 1) {
        out << ", sent " << options.copies << " times";
    }
    out << "); the job inspector finds that it keeps every rule ("
        << command_line::quoted(report_path) << ")\n";
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    png_picture_size(picture_path, width, height);
    out << "picture: " << command_line::quoted(picture_path) << " (" << width << " x " << height
        << " dots)\n";
    out << "page: " << seconds(times.page_start + times.drawing + times.page_end) << " (page start "
        << seconds(times.page_start) << ", drawing " << seconds(times.drawing) << ", page end "
        << seconds(times.page_end) << ")" << std::endl;
    return exit_plotted;
}

} // namespace

int run_plot_command(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, bool terminal) {
    PlotOptions options;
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
    try {
        return plot(options, {out, err, terminal});
    } catch (const Failure& failure) {
        err << "plot: " << failure.reason << '\n';
        return failure.status;
    } catch (const std::exception& exception) {
        err << "plot: " << exception.what() << '\n';
    }
    return exit_plot_failed;
}

} // namespace plot
