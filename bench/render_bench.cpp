// render_bench.cpp — painting a full drawing: 100 structures, every atom
// and bond of the pools in use, labels on a third of the points, some bonds
// in front, on the headless window. Target: PaintAll under 2 ms.
#include "base/base.h"
#include "render/render.h"
#include "full_drawing.h"

#include "targets.h"

#include <benchmark/benchmark.h>

using namespace win;

namespace {

void BM_PaintAll(benchmark::State& state)
{
    static bool ready = !BootBench("render_bench").empty() && (BuildFullDrawing(), true);
    if (!ready) {
        state.SkipWithError("platform did not start");
        return;
    }
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    for (auto _ : state) PaintAll(dc);
    ReleaseDC(hWndMain, dc);
}
BENCHMARK(BM_PaintAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"BM_PaintAll", 2, "ms"}});
}
