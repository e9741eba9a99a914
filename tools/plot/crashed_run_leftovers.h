#pragma once

// What a plot whose run crashed in its child process (run_in_child.h) left,
// removed by the command as the next plot would remove it: the scratch
// folder, whose lock no one holds once the child is gone (scratch_folder.h),
// and the partial files of the job, the report and the picture in the
// output folder (output_files::remove_abandoned_partials). The child's notes
// name the folders, each judged again as the run judged it and used held
// open; a folder that no longer passes is left as it is, and nothing else in
// them is touched.
#include "tools/child_run/child_notes.h"

namespace plot {

void remove_crashed_run_leftovers(const child_run::NotesRead& notes);

} // namespace plot
