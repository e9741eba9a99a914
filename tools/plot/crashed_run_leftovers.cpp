#include "tools/plot/crashed_run_leftovers.h"

#include "tools/output_files/whole_file.h"
#include "tools/plot/scratch_folder.h"

namespace plot {

void remove_crashed_run_leftovers(const child_run::NotesRead& notes) {
    if (!notes.scratch_base.empty()) {
        remove_ended_scratch_folders(notes.scratch_base);
    }
    if (!notes.output_folder.empty()) {
        // The outputs as OutputFolder names them.
        for (const char* output : {"job.prn", "jobcheck.txt", "page.png"}) {
            output_files::remove_abandoned_partials(notes.output_folder / output);
        }
    }
}

} // namespace plot
