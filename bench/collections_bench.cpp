// collections_bench.cpp — a library of 1,000 entries, each the full drawing
// of the output benchmarks: listed as the Library Boss lists it (target:
// under 5 ms), its last entry read into the drawing (under 5 ms), and one
// entry added through the drive checks and the safe write (under 10 ms).
#include "full_drawing.h"

#include "collections/collections.h"
#include "files/files.h"
#include "store/store.h"

#include "targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace win;

constexpr int Entries = 1000;

static std::vector<BYTE> Library;

// The library file in the bench's directory; aborts when it cannot be made.
static void MakeLibrary() {
    if (!Library.empty()) return;
    if (BootBench("collections").empty()) {
        std::fprintf(stderr, "collections_bench: the headless program did not start\n");
        std::exit(1);
    }
    BuildFullDrawing();
    Library = NewLibBytes();
    char name[LibNameSize];
    for (int i = 0; i < Entries; ++i) {
        std::snprintf(name, sizeof name, "full drawing %d", i);
        AppendLibEntry(Library, name, nullptr);
    }
    std::snprintf(LibPath, LibPathSize, "BENCH.K11");
    if (!ReplaceFile(LibPath, Library)) {
        std::fprintf(stderr, "collections_bench: cannot write %s\n", LibPath);
        std::exit(1);
    }
}

static void BM_ListLibrary(benchmark::State& state) {
    MakeLibrary();
    std::vector<std::string> lines;
    for (auto _ : state) {
        if (!LibraryLines(&lines) || lines.size() != Entries) state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = double(Library.size());
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond);

static void BM_ReadLastEntry(benchmark::State& state) {
    MakeLibrary();
    for (auto _ : state) {
        ResetStore();
        if (ReadLibObj(Entries - 1, 0) < 0) state.SkipWithError("reading failed");
    }
}
BENCHMARK(BM_ReadLastEntry)->Unit(benchmark::kMillisecond);

static void BM_AddEntry(benchmark::State& state) {
    MakeLibrary();
    ResetStore();
    BuildFullDrawing();
    for (auto _ : state) {
        if (SaveLibEntry("added", nullptr) != 1) state.SkipWithError("saving failed");
        state.PauseTiming();
        ReplaceFile(LibPath, Library);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddEntry)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"BM_ListLibrary", 5, "ms"}, {"BM_ReadLastEntry", 5, "ms"}, {"BM_AddEntry", 10, "ms"}});
}
