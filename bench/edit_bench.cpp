// edit_bench.cpp — drawing: a turtle bond (an exo double built from its
// string, painted on the window) should stay under 0.1 ms.
#include "base/base.h"
#include "base/ids.h"
#include "edit/edit.h"
#include "full_drawing.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace win;

namespace {

bool Ready() {
    static bool ready = [] {
        if (BootBench("edit_bench").empty()) return false;
        char text[200];
        if (LoadString(hInst, BondExoDouble, text, sizeof text) == 0) {
            std::fprintf(stderr, "bench: the turtle strings did not load; the figures would measure nothing\n");
            std::exit(1);
        }
        return true;
    }();
    return ready;
}

void BM_TurtleBond(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("platform did not start");
        return;
    }
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    for (auto _ : state) {
        state.PauseTiming();
        ResetStore();
        Struc* s = GetStruc(2, 0);
        s->x0 = s->y0 = 300;
        Atom* a1 = s->alist;
        Atom* a2 = a1->alink;
        a2->X = 16;
        state.ResumeTiming();
        benchmark::DoNotOptimize(MakeBond(s, a1, a2, BondExoDouble, dc));
    }
    ReleaseDC(hWndMain, dc);
}
BENCHMARK(BM_TurtleBond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
