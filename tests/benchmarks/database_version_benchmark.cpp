// What the version text of every plotter definition costs: the full load of
// the TK2200 media database (size query, then fill) against reading its
// header alone, with two plain reads of the whole file as the anchor. The
// database is the sample TK2200 file with colour-table sections of a few
// MiB, as installed files carry.

#include "media_database/clip3_loader.h"
#include "media_database/clip3_queries.h"
#include "tests/support/media_database/database_file.h"
#include "tools/sample_data/sample_databases.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

const media_db_fixture::DatabaseFile& database_file() {
    static const media_db_fixture::DatabaseFile file([] {
        media_db_builder::Database database = sample_data::sample_database(2200);
        for (int slot : {3, 4, 5}) {
            for (int entry = 0; entry < 4; ++entry) {
                database.main.tables[slot].entries.push_back(media_db_builder::TableEntry::plain(
                    std::vector<std::uint8_t>(256 * 1024, 0x5A)));
            }
        }
        return media_db_builder::build_database(database);
    }());
    return file;
}

void FullLoadAndInfo(benchmark::State& state) {
    const char* path = database_file().path().c_str();
    for (auto _ : state) {
        const std::uint32_t size = clip3LoadDatabase(path, nullptr);
        std::vector<MediaDatabaseImage> image(size);
        clip3LoadDatabaseEx(path, image.data(), image.size(), nullptr);
        MediaDatabaseInfo info{};
        benchmark::DoNotOptimize(clip3GetDbInfo(image.data(), &info));
    }
}
BENCHMARK(FullLoadAndInfo)->Unit(benchmark::kMicrosecond);

void HeaderOnly(benchmark::State& state) {
    const char* path = database_file().path().c_str();
    for (auto _ : state) {
        MediaDatabaseInfo info{};
        benchmark::DoNotOptimize(clip3ReadDbInfo(path, &info));
    }
}
BENCHMARK(HeaderOnly)->Unit(benchmark::kMicrosecond);

// The anchor: reading the whole file twice.
void TwoPlainReads(benchmark::State& state) {
    const std::string& path = database_file().path();
    std::vector<char> buffer;
    for (auto _ : state) {
        for (int read = 0; read < 2; ++read) {
            std::ifstream file(path, std::ios::binary | std::ios::ate);
            buffer.resize(static_cast<std::size_t>(file.tellg()));
            file.seekg(0);
            file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}
BENCHMARK(TwoPlainReads)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
