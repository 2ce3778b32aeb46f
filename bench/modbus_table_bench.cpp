// Load + check + save of a full ModbusM_SetAccess.xml (512 read and 512 write rows), next to
// the bare pugixml parse and re-serialisation of the same file as the yardstick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "build_to_parse.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// Each show here, in the fixture and in every benchmark, gets these same limits, so the saved file
// and every reload use the same grid sizes.
constexpr ModbusMasterLimits kLimits{512, 512, 0};

// Gathers pugixml's output in memory, so the yardstick times parse and serialisation without a
// disk write.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// A directory holding a full table whose every row passes the check, so the check walks all.
class FullTable {
public:
    FullTable() {
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer. The new
        // directory is unique, so parallel runs don't collide.
        std::string pattern = (fs::temp_directory_path() / "mosaicor-bench-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
        ModbusMasterAccess access(*Variant::fromCode(25));
        // none.xml is never written in the fresh directory, so the cells come only from the loop
        // below.
        access.show(kLimits, directory_ / "none.xml");
        for (int g : {kModbusReadGrid, kModbusWriteGrid}) {
            Grid& grid = access.table().grid(g);
            const bool write = g == kModbusWriteGrid;
            for (int row = 1; row <= grid.rowCount(); ++row) {
                // The slave id stays within 1..247: row 1 gives 2, row 247 gives 1.
                grid.setCell(row, modbus_read::SlaveId, std::to_string(1 + row % 247));
                // Odd rows are Holding Register and even rows Coil Status, so both types occur.
                grid.setCell(row, modbus_read::Type, row % 2 ? "Holding Register" : "Coil Status");
                // Each row gets its own address; row 512 gives 3584.
                grid.setCell(row, modbus_read::Address, std::to_string(row * 7));
                grid.setCell(row, modbus_read::NPoint, "4");
                grid.setCell(row, modbus_read::PollTime, "100");
                // Both grids use the modbus_read numbers for the first five columns. From MaxError
                // on, the column is taken from the grid's own enum.
                grid.setCell(row, write ? int(modbus_write::MaxError) : int(modbus_read::MaxError), "3");
                // Position cycles 0..499 (row 500 gives 0), and bit cycles 0..7.
                grid.setCell(row, write ? int(modbus_write::Position) : int(modbus_read::Position),
                             std::to_string(row % 500));
                grid.setCell(row, write ? int(modbus_write::Bit) : int(modbus_read::Bit), std::to_string(row % 8));
                grid.setCell(row, write ? int(modbus_write::Swap) : int(modbus_read::Swap), "N");
                grid.setCell(row, write ? int(modbus_write::Mnemonic) : int(modbus_read::Mnemonic),
                             "Poll " + std::to_string(row));
            }
        }
        // A nonzero check result counts as failure here, as in the benchmarks. Aborting keeps any
        // benchmark from timing a table that failed its check or was never saved.
        if (access.check() || !access.save(file())) std::abort();
    }
    // The error_code overload keeps a failed removal from throwing while statics are destroyed.
    ~FullTable() {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    fs::path file() const { return directory_ / "ModbusM_SetAccess.xml"; }
    fs::path directory() const { return directory_; }

private:
    fs::path directory_;
};

// The static is built once, on the first call, and shared by all benchmarks. Each benchmark calls
// it before its timed loop, so the build is never timed.
const FullTable& fullTable() {
    static const FullTable table;
    return table;
}

void BM_PugixmlParseAndSerialise(benchmark::State& state) {
    const fs::path file = fullTable().file();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.c_str())) state.SkipWithError("parse failed");
        StringWriter writer;
        // Raw format with no declaration, so the output is not indented and the yardstick does
        // little formatting work.
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.text.data());
    }
}
BENCHMARK(BM_PugixmlParseAndSerialise)->Unit(benchmark::kMicrosecond);

void BM_ModbusTableLoadCheckSerialise(benchmark::State& state) {
    const fs::path file = fullTable().file();
    // Built once outside the loop; each iteration's show reloads the same file into it.
    ModbusMasterAccess access(*Variant::fromCode(25));
    for (auto _ : state) {
        access.show(kLimits, file);
        if (access.check()) state.SkipWithError("check failed");
        std::string text = access.table().serialize();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ModbusTableLoadCheckSerialise)->Unit(benchmark::kMicrosecond);

// The two above in turns within each iteration, for their ratio.
void BM_ModbusTableToParse(benchmark::State& state) {
    // measureBuildToParse gets the pugixml yardstick first and the table path second. Here a
    // failure aborts the run instead of skipping.
    const fs::path file = fullTable().file();
    ModbusMasterAccess access(*Variant::fromCode(25));
    measureBuildToParse(
        state,
        [&] {
            pugi::xml_document document;
            if (!document.load_file(file.c_str())) std::abort();
            StringWriter writer;
            document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
            benchmark::DoNotOptimize(writer.text.data());
        },
        [&] {
            access.show(kLimits, file);
            if (access.check()) std::abort();
            std::string text = access.table().serialize();
            benchmark::DoNotOptimize(text.data());
        });
}
// Each run lasts at least one second, so the alternating turns add up to a steady ratio.
BENCHMARK(BM_ModbusTableToParse)->MinTime(1);

// The window's real OK: the save goes through the atomic writer (temporary file, fsync, rename).
void BM_ModbusTableLoadCheckSaveToDisk(benchmark::State& state) {
    const fs::path file = fullTable().file();
    // Saving to saved.xml leaves the loaded file unchanged. Each iteration overwrites the same
    // target, and the fixture's destructor removes it with the directory.
    const fs::path target = fullTable().directory() / "saved.xml";
    ModbusMasterAccess access(*Variant::fromCode(25));
    for (auto _ : state) {
        access.show(kLimits, file);
        if (access.check()) state.SkipWithError("check failed");
        if (!access.save(target)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ModbusTableLoadCheckSaveToDisk)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace mosaicor
