// Writes LXDB2100.CIP, LXDB2200.CIP and LXDB2300.CIP, the sample media
// databases of the three models, into the folder given on the command line.

#include "tools/sample_data/sample_databases.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const int model : {2100, 2200, 2300}) {
            const std::filesystem::path path =
                folder / sample_data::sample_database_file_name(model);
            const auto built =
                media_db_builder::build_database(sample_data::sample_database(model));
            if (!built.write(path.string())) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s: %zu bytes\n", path.c_str(), built.bytes.size());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
