#pragma once

// The resource library that belongs to a plug-in module: the module's path
// cut before its last '.' (wherever it is; a path without one is cut
// away entirely), followed by "Res.dll". C:\drv\rstdvex10_10.hdi gives
// C:\drv\rstdvex10_10Res.dll. None when the result has no folder, since a
// bare name would be looked for in the system's folders.
#include <optional>
#include <string>
#include <string_view>

std::optional<std::u16string> resource_library_path(std::u16string_view module_path);
