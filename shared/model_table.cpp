/*
 * Stores the models as two parallel columns and looks a row up by its stored Device_ID.
 */
#include "shared/model_table.h"

#include "shared/table_rows.h"

const ModelTableColumns ModelTable = {
    {u"\\LXDB2100.CIP", u"\\LXDB2200.CIP", u"\\LXDB2300.CIP", u""},
    {u"TK2100", u"TK2200", u"TK2300", u""},
};

std::optional<ModelRow> model_row(std::int64_t device_id) noexcept {
    // Negatives are refused before the unsigned cast; 3, the empty end row, is refused too.
    if (device_id < 0 || static_cast<std::uint64_t>(device_id) >= kModelCount) {
        return std::nullopt;
    }
    const auto row = static_cast<std::size_t>(device_id);
    return ModelRow{field_text(ModelTable.database_file_name[row]),
                    field_text(ModelTable.model_name[row])};
}
