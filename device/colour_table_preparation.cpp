#include "device/colour_table_preparation.h"

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "colour/table_buffer.h"
#include "colour/table_extract.h"
#include "device/colour_table_files.h"
#include "media_database/clip3_table_fetchers.h"
#include "platform/win/files.h"

namespace {

enum class Kind_Outcome { written, absent, refused, no_memory };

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

// What a step that failed comes to: the want of memory when it ran out of
// memory (errno ENOMEM, cleared before the step), else a refusal.
Kind_Outcome failed_step() {
    return errno == ENOMEM ? Kind_Outcome::no_memory : Kind_Outcome::refused;
}

// Writes the kind's container file: absent when the database has no
// container for the page; refused when it has one but the fill fails after
// the size was given, or the file cannot be written whole; no memory when a
// fetch or the file ran out of memory (a fetcher tells that by errno alone).
Kind_Outcome write_container(Colour_Table_Kind kind, const Colour_Table_Request& request,
                             const std::u16string& path) {
    errno = 0;
    const std::uint32_t size = fetch_container(kind, request, nullptr, 0);
    if (size == 0) {
        return errno == ENOMEM ? Kind_Outcome::no_memory : Kind_Outcome::absent;
    }
    std::vector<std::uint8_t> container(size);
    errno = 0;
    const std::uint32_t filled = fetch_container(kind, request, container.data(), size);
    if (filled == 0 || !write_whole_file(path.c_str(), {container.data(), filled})) {
        return failed_step();
    }
    return Kind_Outcome::written;
}

// Extracts the chosen table from the container file just written into the
// table file. Refused when the container cannot be read back, lacks the
// table or is no container, or when the table cannot be written whole; no
// memory when the files ran out of memory.
Kind_Outcome extract_table(const char* name, const std::u16string& container_path,
                           const std::u16string& table_path) {
    if (file_exists(container_path.c_str()) == 0) {
        return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? Kind_Outcome::no_memory
                                                         : Kind_Outcome::refused;
    }
    errno = 0;
    std::optional<std::vector<std::uint8_t>> container = read_whole_file(container_path.c_str());
    if (!container) {
        return failed_step();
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
    if (hbc2_extract_table(&input, &output, name) != 1) {
        return Kind_Outcome::refused;
    }
    errno = 0;
    if (!write_whole_file(table_path.c_str(), {table.data(), output.size})) {
        return failed_step();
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

std::optional<Colour_Table_Set> prepare_colour_tables(const Colour_Table_Request& request) {
    // Only a colour or grey page uses its tables: its job carries them and
    // its rows are converted by csc1. A 1-bit page uses none, so a kind it
    // cannot prepare is left out and the others are still prepared.
    const bool page_uses_tables = !request.choice.one_bit;
    Colour_Table_Set written;
    for (const Colour_Table_Kind kind : colour_table_kinds) {
        Kind_Outcome outcome = Kind_Outcome::no_memory;
        try {
            outcome = prepare_kind(kind, request);
        } catch (const std::bad_alloc&) {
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
        case Kind_Outcome::no_memory:
            if (page_uses_tables) {
                throw std::bad_alloc();
            }
            break;
        }
    }
    return written;
}
