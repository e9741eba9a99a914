/*
 * Installs the sample media databases where the driver looks for them and points the platform's
 * printer-driver folder there, after checking that the folder's path is one the driver can use.
 * driver_path_problem checks the path as UTF-8, in code page 1252 and by its length.
 * DriverInstallation writes each database whole, only then sets the folder, and clears it again
 * when destroyed. ScratchInstallation picks the temporary folder, judges and holds it, and notes
 * it for the removal of a crashed run's leftovers. It then makes a scratch folder there and
 * installs the driver in it, throwing Failure at the first step that fails.
 */
#include "tools/plot/driver_installation.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "media_database/media_database_open.h"
#include "platform/code_page.h"
#include "platform/text/utf.h"
#include "platform/win/printer_driver_directory.h"
#include "tools/child_run/child_notes.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/open_files_limit.h"
#include "tools/output_files/whole_file.h"
#include "tools/plot/output_folder_path.h"
#include "tools/plot/plot_failure.h"
#include "tools/plot/private_folder.h"
#include "tools/sample_data/sample_databases.h"

namespace plot {

namespace fs = std::filesystem;

namespace {

// The printer-driver folder as the platform reports it; the driver adds its
// version folder "\3".
std::u16string printer_driver_folder(const fs::path& folder) {
    // The path goes through UTF-8 into the platform's UTF-16 text, without the version folder,
    // which the driver adds itself.
    return platform::from_utf8((folder / "printer-driver").string());
}

} // namespace

std::optional<std::string> driver_path_problem(const fs::path& folder) {
    const std::string text = folder.string();
    // A path whose bytes are not valid UTF-8 does not come back unchanged from the round trip
    // through UTF-16.
    if (platform::to_utf8(platform::from_utf8(text)) != text) {
        return "is not valid UTF-8, which the driver's file names must be";
    }
    // Every database of the models has a name of the same length.
    const std::u16string database =
        printer_driver_folder(folder) + u"\\3\\" +
        platform::from_utf8(sample_data::sample_database_file_name(2200));
    // The conversion sets this nonzero when a character has no code page 1252 form and a default
    // character was put in its place.
    int used_default = 0;
    // Asked with no output buffer, the call returns the length the converted path needs; in code
    // page 1252 each character takes one byte, so this counts characters.
    const int length =
        WideCharToMultiByte(1252, 0, database.data(), static_cast<int>(database.size()), nullptr, 0,
                            nullptr, &used_default);
    if (used_default != 0) {
        return "has characters outside code page 1252, in which the driver writes its paths";
    }
    // One less than the capacity, so a path of exactly the capacity's length is refused.
    const auto longest = media_database_path_capacity - 1;
    if (static_cast<std::size_t>(length) > longest) {
        return "is too long for the driver: its media databases' paths would have " +
               std::to_string(length) + " characters, and the driver takes at most " +
               std::to_string(longest);
    }
    return std::nullopt;
}

DriverInstallation::DriverInstallation(const fs::path& folder, int model)
    : m_databases(folder / "printer-driver" / "3") {
    // The parent first, so the version folder is made inside a folder already made private.
    take_private_folder(m_databases.parent_path());
    take_private_folder(m_databases);
    // The model's database and the TK2200's; when the model is 2200, the same file is written
    // whole twice.
    for (const int installed : {model, 2200}) {
        const fs::path path = m_databases / sample_data::sample_database_file_name(installed);
        const std::vector<std::uint8_t>& bytes =
            sample_data::built_sample_database(installed).bytes;
        int error = 0;
        // A failed write throws before the platform's folder is set, since that setting comes
        // last.
        if (!output_files::write_whole_file(path, bytes.data(), bytes.size(), error)) {
            throw Failure{exit_plot_failed, output_files::cannot_write(path, error)};
        }
    }
    platform::set_printer_driver_directory(printer_driver_folder(folder));
}

DriverInstallation::~DriverInstallation() {
    // After this the platform reports no printer-driver folder.
    platform::set_printer_driver_directory(std::nullopt);
}

ScratchInstallation::ScratchInstallation(int model) {
    // The system's temporary folder: TMPDIR, or /tmp without it.
    const char* variable = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const bool from_variable = variable != nullptr && variable[0] != '\0';
    const fs::path base = from_variable ? fs::path(variable) : fs::path("/tmp");
    const std::string where = command_line::quoted(base) + (from_variable ? " (from TMPDIR)" : "");
    // A relative TMPDIR is refused before anything is judged or made.
    if (!base.is_absolute()) {
        throw Failure{exit_plot_failed, "cannot check the arguments in the temporary folder " +
                                            where + ": it is not an absolute path"};
    }
    // Judged as the output folder's path is, as the folder above the
    // scratch folder, and held open: no one else may swap in what the check
    // reads.
    OutputFolderPath judged = judge_folder_above(base);
    if (judged.problem) {
        throw Failure{problem_status(judged),
                      "the temporary folder " + where + " " + *judged.problem};
    }
    const auto cannot_make = [&](const std::error_code& error) {
        return Failure{exit_plot_failed, "cannot make a folder in which to check the arguments in "
                                         "the temporary folder " +
                                             where + ": " +
                                             command_line::error_text(error.value())};
    };
    // A folder that passed the judgement but holds no open descriptor is reported as not there.
    if (!judged.folder.descriptor.valid()) {
        throw cannot_make(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // Where a plot that crashes leaves its scratch folder to be removed.
    child_run::note_scratch_base(judged.resolved);
    try {
        // Making the scratch folder in the held folder may throw system_error, which becomes the
        // same failure as a folder not made.
        m_folder.emplace(std::move(judged.folder));
    } catch (const std::system_error& error) {
        throw cannot_make(error.code());
    }
    // The scratch folder's own path is checked, since the driver's paths lie under it.
    if (const auto problem = driver_path_problem(m_folder->path())) {
        throw Failure{exit_plot_failed, "the folder in which the arguments are checked, " +
                                            command_line::quoted(m_folder->path()) + ", " +
                                            *problem};
    }
    // Declared after m_folder, the installation is destroyed first, clearing the driver folder
    // before the scratch folder goes.
    m_installation.emplace(m_folder->path(), model);
}

} // namespace plot
