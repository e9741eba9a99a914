#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The printer models, indexed by the "Device_ID" setting, with the file name of
// each model's media database (appended as it stands, leading backslash
// included, to the printer-driver directory). The same in every build.

inline constexpr std::size_t kModelCount = 3;

struct ModelTableColumns {
    // Three models and an empty end row each.
    char16_t database_file_name[kModelCount + 1][64];
    char16_t model_name[kModelCount + 1][64];
};

extern const ModelTableColumns ModelTable;

struct ModelRow {
    std::u16string_view database_file_name;
    std::u16string_view model_name;
};

// The model of a stored "Device_ID"; none for a value that names no model
// (the empty end row included).
std::optional<ModelRow> model_row(std::int64_t device_id) noexcept;
