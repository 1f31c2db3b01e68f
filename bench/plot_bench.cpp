// plot_bench.cpp — writing the .PLT and the .WPG of a full drawing: every
// atom and bond of the pools in use, labels on a third of the points, in
// stroke fonts. Target: each file under 2 ms.
#include "vector/plot.h"
#include "full_drawing.h"

#include "targets.h"

#include <benchmark/benchmark.h>

using namespace win;

namespace {

bool Ready()
{
    static bool ready = !BootBench("plot_bench").empty() && (BuildFullDrawing(), true);
    return ready;
}

void BM_PlotFile(benchmark::State& state)
{
    if (!Ready()) {
        state.SkipWithError("platform did not start");
        return;
    }
    for (auto _ : state) PlotFileNamed("BENCH.PLT");
}
BENCHMARK(BM_PlotFile)->Unit(benchmark::kMicrosecond);

void BM_WpgFile(benchmark::State& state)
{
    if (!Ready()) {
        state.SkipWithError("platform did not start");
        return;
    }
    for (auto _ : state) WPGFileNamed("BENCH.WPG", 0);
}
BENCHMARK(BM_WpgFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"BM_PlotFile", 2, "ms"}, {"BM_WpgFile", 2, "ms"}});
}
