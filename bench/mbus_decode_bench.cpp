// Decoding of the whole telegram corpus, over and over: frame check, header, records with
// value text, description and unit, as the scan does for every telegram a meter sends.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

std::vector<MBusBytes> loadCorpus() {
    std::vector<MBusBytes> telegrams;
    std::error_code missing; // a build without the shared data reports the figure as skipped
    for (const auto& entry : fs::directory_iterator(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus", missing)) {
        if (entry.path().extension() != ".hex") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (auto bytes = parseHexBytes(text.str()); bytes && isDataTelegram(*bytes))
            telegrams.push_back(std::move(*bytes));
    }
    return telegrams;
}

void decodeCorpus(benchmark::State& state) {
    const std::vector<MBusBytes> corpus = loadCorpus();
    if (corpus.empty()) {
        state.SkipWithError("no telegram corpus");
        return;
    }
    TSlave_MBus slave; // reused from meter to meter, as a scan reuses its result list
    std::size_t telegrams = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        for (const MBusBytes& telegram : corpus) {
            slave.clear();
            if (!isDataTelegram(telegram)) continue;
            records += decodeTelegram(telegram, slave, true).records;
            benchmark::DoNotOptimize(slave.texts.data());
        }
        telegrams += corpus.size();
    }
    state.counters["telegrams/s"] = benchmark::Counter(static_cast<double>(telegrams), benchmark::Counter::kIsRate);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(decodeCorpus);

} // namespace
} // namespace mosaicor
