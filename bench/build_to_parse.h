#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>

namespace mosaicor {

inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `parse` and `build` in turns within each iteration, timed on this thread's CPU clock so
// that load from other programs weighs on both alike; the counters give each one's mean and
// the ratio of build to parse.
template <typename Parse, typename Build> void measureBuildToParse(benchmark::State& state, Parse parse, Build build) {
    // glibc returns the freed top of the heap to the system after each run and takes it back
    // page by page in the next: a cost of the loop, not of either task, and one that swings
    // with the heap's layout. Kept off here, so both are measured on warm memory.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    double parseSeconds = 0;
    double buildSeconds = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        parse();
        parseSeconds += threadSeconds() - start;
        start = threadSeconds();
        build();
        buildSeconds += threadSeconds() - start;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["parse_us"] = parseSeconds / iterations * 1e6;
    state.counters["build_us"] = buildSeconds / iterations * 1e6;
    state.counters["build_to_parse"] = buildSeconds / parseSeconds;
}

} // namespace mosaicor
