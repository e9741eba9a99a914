#include "device/colour_table_preparation.h"

#include <string>
#include <vector>

#include "colour/table_buffer.h"
#include "colour/table_extract.h"
#include "device/colour_table_files.h"
#include "media_database/clip3_table_fetchers.h"
#include "platform/win/files.h"

namespace {

enum class Kind_Outcome { written, absent, refused };

// The fetcher of the kind; with output null the container's size.
std::uint32_t fetch_container(Colour_Table_Kind kind, const Colour_Table_Request& request,
                              std::uint8_t* output, std::uint32_t capacity) {
    const MediaDatabaseImage* image = request.image;
    const std::uint16_t medium = request.media_id;
    const MediaModeKey* key = &request.key;
    switch (kind) {
    case Colour_Table_Kind::csc1:
        return clip3GetCsc1Table(image, medium, key, output, capacity);
    case Colour_Table_Kind::ingamma:
        return clip3GetInGammaTable(image, output, capacity);
    case Colour_Table_Kind::csc2:
        return clip3GetCsc2Table(image, medium, key, output, capacity);
    case Colour_Table_Kind::outgamma:
        return clip3GetOutGammaTable(image, medium, key, output, capacity);
    case Colour_Table_Kind::ed:
        return clip3GetEdTable(image, medium, key, output, capacity);
    case Colour_Table_Kind::resoparam:
        return clip3GetResoParamTable(image, medium, key, output, capacity);
    case Colour_Table_Kind::index:
        return clip3GetIndexTable(image, medium, key, output, capacity);
    }
    return 0;
}

// Writes the kind's container file: absent when the database has no
// container for the page; refused when it has one but the fill fails after
// the size was given, or the file cannot be written whole.
Kind_Outcome write_container(Colour_Table_Kind kind, const Colour_Table_Request& request,
                             const std::u16string& path) {
    const std::uint32_t size = fetch_container(kind, request, nullptr, 0);
    if (size == 0) {
        return Kind_Outcome::absent;
    }
    std::vector<std::uint8_t> container(size);
    const std::uint32_t filled = fetch_container(kind, request, container.data(), size);
    if (filled == 0 || !write_whole_file(path.c_str(), {container.data(), filled})) {
        return Kind_Outcome::refused;
    }
    return Kind_Outcome::written;
}

// Extracts the chosen table from the container file just written into the
// table file. Refused when the container cannot be read back, lacks the
// table or is no container, or when the table cannot be written whole.
Kind_Outcome extract_table(const char* name, const std::u16string& container_path,
                           const std::u16string& table_path) {
    if (file_exists(container_path.c_str()) == 0) {
        return Kind_Outcome::refused;
    }
    std::optional<std::vector<std::uint8_t>> container = read_whole_file(container_path.c_str());
    if (!container) {
        return Kind_Outcome::refused;
    }
    const TableBuffer input{static_cast<std::uint32_t>(container->size()), container->data()};
    TableBuffer output{0, nullptr};
    if (hbc2_extract_table(&input, &output, name) != 1) {
        return Kind_Outcome::refused;
    }
    if (output.size == 0) {
        return Kind_Outcome::absent;
    }
    std::vector<std::uint8_t> table(output.size);
    output.data = table.data();
    if (hbc2_extract_table(&input, &output, name) != 1 ||
        !write_whole_file(table_path.c_str(), {table.data(), output.size})) {
        return Kind_Outcome::refused;
    }
    return Kind_Outcome::written;
}

Kind_Outcome prepare_kind(Colour_Table_Kind kind, const Colour_Table_Request& request) {
    const std::u16string container_path =
        colour_table_path(request.folder, kind, Colour_Table_File::container);
    const std::u16string table_path =
        colour_table_path(request.folder, kind, Colour_Table_File::table);
    DeleteFileW(container_path.c_str());
    DeleteFileW(table_path.c_str());

    if (const Kind_Outcome container = write_container(kind, request, container_path);
        container != Kind_Outcome::written) {
        return container;
    }
    // A 1-bit page converts no colour: its csc1 container is not extracted.
    if (kind == Colour_Table_Kind::csc1 && request.choice.one_bit) {
        return Kind_Outcome::absent;
    }
    return extract_table(colour_table_name(kind, request.choice), container_path, table_path);
}

} // namespace

std::optional<Colour_Table_Set>
prepare_colour_tables(const Colour_Table_Request& request) noexcept {
    // Only a colour or grey page uses its tables: its job carries them and
    // its rows are converted by csc1. A 1-bit page uses none, so a kind it
    // cannot prepare is left out and the others are still prepared.
    const bool page_uses_tables = !request.choice.one_bit;
    Colour_Table_Set written;
    for (const Colour_Table_Kind kind : colour_table_kinds) {
        Kind_Outcome outcome = Kind_Outcome::refused;
        try {
            outcome = prepare_kind(kind, request);
        } catch (...) {
            // No memory for a container, a table or a path.
        }
        switch (outcome) {
        case Kind_Outcome::written:
            written.add(kind);
            break;
        case Kind_Outcome::absent:
            break;
        case Kind_Outcome::refused:
            if (page_uses_tables) {
                return std::nullopt;
            }
            break;
        }
    }
    return written;
}
