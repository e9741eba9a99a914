#include "tools/plot/crashed_run_leftovers.h"

#include "tools/output_files/whole_file.h"
#include "tools/plot/output_folder.h"
#include "tools/plot/output_folder_path.h"
#include "tools/plot/scratch_folder.h"

namespace plot {

void remove_crashed_run_leftovers(const child_run::NotesRead& notes) {
    // Each folder is judged again as the run judged it, and what it holds is
    // removed through the folder held open, never through its name again.
    if (!notes.scratch_base.empty()) {
        const OutputFolderPath base = judge_folder_above(notes.scratch_base);
        if (!base.problem && base.folder.descriptor.valid()) {
            remove_ended_scratch_folders(base.folder.descriptor.get());
        }
    }
    if (!notes.output_folder.empty()) {
        const OutputFolderPath output = judge_output_folder(notes.output_folder);
        if (!output.problem && output.folder.descriptor.valid()) {
            for (const char* name :
                 {OutputFolder::job_name, OutputFolder::report_name, OutputFolder::picture_name}) {
                output_files::remove_abandoned_partials(output.folder, name);
            }
        }
    }
}

} // namespace plot
