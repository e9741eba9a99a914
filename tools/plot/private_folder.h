#pragma once

// The folders the plot makes for the driver inside the output folder
// (printer-driver/, printer-driver/3/, temp/) are taken with the checks of
// the user's temporary folder: made with mode 0700 when they are not there,
// and used only as real folders of the user's own that no one else may
// enter, so that nobody else can plant a link or swap a folder in them. One
// of the user's own that no one but the user and the user's private group
// may write in, as an earlier version made them (0755, or 0775 under the
// umask 002 of a user with a private group), is closed to the others
// (0700) first.
#include <filesystem>

namespace plot {

// Makes, closes or checks the folder; throws Failure naming it and what is
// wrong.
void take_private_folder(const std::filesystem::path& folder);

} // namespace plot
