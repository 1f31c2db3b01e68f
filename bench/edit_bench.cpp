// edit_bench.cpp — drawing: a turtle bond (an exo double built from its
// string, painted on the window) should stay under 0.1 ms; one step of
// dragging a pen atom with 50 bonds (wiped, moved, redrawn, the marker
// moved with it) under 0.2 ms.
#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "full_drawing.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// A hub with 50 bonds: every atom of the pool, 49 spokes and a second bond
// on the first one.
Atom* BuildStar() {
    ResetStore();
    Struc* s = GetStruc(PoolRecords, PoolRecords);
    s->x0 = s->y0 = 300;
    Atom* hub = s->alist;
    hub->X = hub->Y = 100;
    int k = 0;
    for (Atom* a = hub->alink; a; a = a->alink, ++k) {
        a->X = float(100 + 80 * std::cos(k * 0.128));
        a->Y = float(100 + 80 * std::sin(k * 0.128));
    }
    Atom* spoke = hub->alink;
    for (Bond* b = s->blist; b; b = b->blink) {
        b->a0 = hub;
        b->a1 = spoke;
        SetStyle(b, StyleType, BondSingle);
        SetStyle(b, StyleThick, Thick1);
        if (spoke->alink) spoke = spoke->alink;
        else spoke = hub->alink;
    }
    Dob = s;
    return hub;
}

void BM_DragPenAtom(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("platform did not start");
        return;
    }
    InstallDraw();
    const ModeRecord* draw = ModeFor(ModeDraw);
    LPt = BuildStar();
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    // a press, then the first move starts the drag
    draw->mouse(hWndMain, dc, WM_LBUTTONDOWN, MK_LBUTTON, 400, 400);
    draw->mouse(hWndMain, dc, WM_MOUSEMOVE, MK_LBUTTON, 401, 400);
    if (OpMode1 != SubDragPen) {
        state.SkipWithError("the drag did not start");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        draw->mouse(hWndMain, dc, WM_MOUSEMOVE, MK_LBUTTON, 400 + step % 7, 400 - step % 5);
    }
    draw->mouse(hWndMain, dc, WM_LBUTTONUP, 0, 400, 400);
    ReleaseDC(hWndMain, dc);
    Dob = nullptr;
    LPt = nullptr;
}
BENCHMARK(BM_DragPenAtom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
