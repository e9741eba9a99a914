#pragma once

// A folder held open by its descriptor once it was judged, in which the
// commands make, open, rename and remove their files by names relative to
// it, so that what they use is what was judged. The path names it in
// messages, and is the way by which the driver reaches what lies below it.
#include <filesystem>

#include "tools/output_files/descriptor.h"

namespace output_files {

struct HeldFolder {
    Descriptor descriptor;
    std::filesystem::path path;
};

} // namespace output_files
