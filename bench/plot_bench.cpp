// plot_bench.cpp — writing the .PLT and the .WPG of a full drawing: every
// atom and bond of the pools in use, labels on a third of the points, in
// stroke fonts. Target: each file under 2 ms.
#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"
#include "vector/poly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

using namespace win;

namespace {

bool Boot()
{
    static char name[] = "plot_bench";
    static char* argv[] = {name, nullptr};
    if (!Startup(1, argv, FrontEnd::Headless) || InitStore() != 1) return false;
    // In memory: rewriting a file on ext4 waits for the disk at close,
    // which would measure the disk rather than the writers.
    static char dir[] = "/dev/shm/plot_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return false;
    ReadPoly();
    return true;
}

// Ten labelled pentagons use up both pools (50 atoms, 50 bonds).
void BuildDrawing()
{
    static const char* labels[] = {"CH3", "OH", "SO4^2-^", "N", "H3C"};
    for (int r = 0; r < 10; r++) {
        Struc* s = GetStruc(5, 5);
        Atom* atoms[5];
        Atom* a = s->alist;
        for (int i = 0; i < 5; i++, a = a->alink) {
            atoms[i] = a;
            a->X = float(40 + 30 * std::cos(i * 1.2566));
            a->Y = float(40 + 30 * std::sin(i * 1.2566));
            if (i % 3 == 0) SetPayload(a, labels[(r + i) % 5]);
        }
        Bond* b = s->blist;
        for (int i = 0; i < 5; i++, b = b->blink) {
            b->a0 = atoms[i];
            b->a1 = atoms[(i + 1) % 5];
            SetStyle(b, StyleType, 107);
            SetStyle(b, StyleThick, BYTE(101 + i % 3));
            SetStyle(b, StyleHide, BYTE(i == 2));
        }
        Normalize(s, 100 * (r % 5) + 20, 150 * (r / 5) + 20);
    }
}

bool Ready()
{
    static bool ready = Boot() && (BuildDrawing(), true);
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

BENCHMARK_MAIN();
