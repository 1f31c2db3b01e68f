// history_bench.cpp — the undo history in the whole editor booted headless,
// on a drawing of 50 atoms (the default pools) and one of 10,000: recording
// the step of a single-bond edit (a bond made between two atoms of the
// drawing, as a click makes it), undoing it and redoing it should each stay
// under 1 ms at 10,000 atoms and within a few microseconds (under 5 us) at
// 50; 100 steps of single-bond edits on the 10,000-atom drawing should hold
// under 5 MB (counter MB; bytes_per_step beside it).
#include "base/base.h"
#include "base/state.h"
#include "edit/edit.h"
#include "history/history.h"
#include "render/render.h"
#include "shell/shell.h"
#include "store/store.h"

#include "editor_boot.h"
#include "targets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace win;

namespace {

bool BootEditor() { return BootHeadlessEditor("history_bench"); }

// A drawing of n atoms in rows of 100, each bonded to the one before it in
// its row and to the one above it; the pools hold it and 200 records more
// (the default pools, for 50 atoms, with a few bonds left free for the
// edits). The history starts on it. Null when the store refuses.
Struc* Grid(int n) {
    int bonds = 0;
    for (int i = 0; i < n; ++i) bonds += (i % 100 ? 1 : 0) + (i >= 100 ? 1 : 0);
    bool small = n <= PoolRecords;
    if (!SetPoolCapacity(small ? PoolRecords : n + 200, small ? PoolRecords : bonds + 200)) return nullptr;
    bonds = std::min(bonds, MaxBonds - 5);
    Struc* s = GetStruc(n, bonds);
    if (!s) return nullptr;
    std::vector<Atom*> atoms;
    for (Atom* a = s->alist; a; a = a->alink) {
        int i = int(atoms.size());
        a->X = float(16 * (i % 100));
        a->Y = float(16 * (i / 100));
        atoms.push_back(a);
    }
    Bond* b = s->blist;
    auto bond = [&](int from, int to) {
        if (!b) return;
        b->a0 = atoms[size_t(from)];
        b->a1 = atoms[size_t(to)];
        SetStyle(b, StyleType, BondSingle);
        SetStyle(b, StyleThick, Thick1);
        b = b->blink;
    };
    for (int k = 0; k < n; ++k) {
        if (k % 100) bond(k - 1, k);
        if (k >= 100) bond(k - 100, k);
    }
    Normalize(s, 100, 100);
    CalcExtent();
    Dob = s;
    LPt = nullptr;
    StartHistory();
    return s;
}

// The edit of one step: a single bond between atoms k and k + 2 of s.
void Edit(Struc* s, int k, HDC dc) {
    Atom* a = ndx2LPA(k % (ListLength(s->alist) - 2), s->alist);
    MakeBond(s, a, a->alink->alink, BondSingle, dc);
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

enum class Measured { Record, Undo, Redo };

// One edit per iteration, recorded, undone and redone; only the part
// measured is timed. The redo is undone again untimed, so the drawing
// stays as it was.
void Cycle(benchmark::State& state, Measured what) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    int n = int(state.range(0));
    Struc* s = Grid(n);
    if (!s) {
        state.SkipWithError("the drawing could not be made");
        return;
    }
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    int k = 0;
    for (auto _ : state) {
        Edit(s, k++, dc);
        auto t0 = std::chrono::steady_clock::now();
        TakeImage(Input::Step);
        double record = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        Undo();
        double undo = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        Redo();
        double redo = Seconds(t0);
        Undo();
        state.SetIterationTime(what == Measured::Record ? record : what == Measured::Undo ? undo : redo);
    }
    if (HistoryDone() != 0 || ListLength(s->blist) == 0) state.SkipWithError("the edits were not taken back");
    ReleaseDC(hWndMain, dc);
    DrainMessages();
    state.counters["atoms"] = double(ListLength(s->alist));
    state.counters["bonds"] = double(ListLength(s->blist));
}

void BM_RecordStep(benchmark::State& state) { Cycle(state, Measured::Record); }
void BM_Undo(benchmark::State& state) { Cycle(state, Measured::Undo); }
void BM_Redo(benchmark::State& state) { Cycle(state, Measured::Redo); }
BENCHMARK(BM_RecordStep)->Arg(50)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Undo)->Arg(50)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redo)->Arg(50)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100 single-bond edits on the 10,000-atom drawing, each its own step.
void BM_Memory100Steps(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    std::size_t bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        Struc* s = Grid(10000);
        if (!s) {
            state.SkipWithError("the drawing could not be made");
            break;
        }
        for (int k = 0; k < 100; ++k) {
            Edit(s, 37 * k, dc);
            TakeImage(Input::Step);
        }
        bytes = HistoryBytes();
        steps = HistorySteps();
    }
    ReleaseDC(hWndMain, dc);
    DrainMessages();
    if (steps != 100) state.SkipWithError("the edits did not make 100 steps");
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["bytes_per_step"] = steps ? double(bytes) / steps : 0.0;
}
BENCHMARK(BM_Memory100Steps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {
        {"BM_RecordStep/50/manual_time", 5, "us"},
        {"BM_RecordStep/10000/manual_time", 1, "ms"},
        {"BM_Undo/50/manual_time", 5, "us"},
        {"BM_Undo/10000/manual_time", 1, "ms"},
        {"BM_Redo/50/manual_time", 5, "us"},
        {"BM_Redo/10000/manual_time", 1, "ms"},
        {"BM_Memory100Steps", 5, "MB", Target::Counter, "MB"},
    });
}
