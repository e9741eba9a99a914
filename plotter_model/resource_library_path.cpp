/*
 * Builds the resource library's path by cutting text only, without touching the file system.
 */
#include "plotter_model/resource_library_path.h"

std::optional<std::u16string> resource_library_path(std::u16string_view module_path) {
    const std::size_t last_dot = module_path.rfind(u'.');
    std::u16string path(
        module_path.substr(0, last_dot == std::u16string_view::npos ? 0 : last_dot));
    path += u"Res.dll";
    // A path with no dot yields bare "Res.dll", which is refused here.
    if (path.find_first_of(u"\\/") == std::u16string::npos) {
        return std::nullopt;
    }
    return path;
}
