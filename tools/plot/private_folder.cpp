#include "tools/plot/private_folder.h"

#include "platform/win/temp_path.h"
#include "tools/command_line/command_line.h"
#include "tools/plot/plot_failure.h"

namespace plot {

void take_private_folder(const std::filesystem::path& folder) {
    if (const auto problem = platform::temp_folder_problem(folder)) {
        throw Failure{exit_plot_failed, "the folder " + command_line::quoted(folder) + " " +
                                            *problem +
                                            "; it must be a folder of the user's own that no one "
                                            "else may enter"};
    }
}

} // namespace plot
