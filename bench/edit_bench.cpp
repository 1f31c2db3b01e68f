// edit_bench.cpp — drawing, in the whole editor booted headless. A turtle
// bond (an exo double built from its string and painted on the window)
// should stay under 0.1 ms; one step of dragging a pen atom with 50 bonds
// (wiped, moved, redrawn, the marker moved with it) under 0.2 ms; a click
// that places a 6-ring on an existing bond in Draw Templates (routing,
// picking, the turtle and the painting of its bonds) under 0.5 ms of CPU.
// Arrange Objects: rotating a boxed structure of the whole pool (its
// dialog answered; the repaint it asks for is left out) and copying a boxed structure of half of it (the copy
// takes the other half) each under 0.2 ms of CPU; one mouse move of a
// structure drag (its frame wiped and drawn again) under 0.2 ms.
#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "platform/headless/headless.h"
#include "render/render.h"
#include "shell/shell.h"
#include "store/store.h"

#include "editor_boot.h"
#include "targets.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>


using namespace win;

namespace {

// A figure measured without the turtle strings measures nothing.
void RequireStrings() {
    char text[200];
    if (LoadString(hInst, BondExoDouble, text, sizeof text) == 0 || LoadString(hInst, Tpl6Ring, text, sizeof text) == 0) {
        std::fprintf(stderr, "bench: the turtle strings did not load; the figures would measure nothing\n");
        std::exit(1);
    }
}

// One bond of length 16 from (300, 300) to the right, in a structure of
// its own: the store's records are handed back first.
Struc* OneBond(Struc* old) {
    if (old) ReleaseStruc(old);
    Struc* s = GetStruc(2, 1);
    s->x0 = s->y0 = 300;
    s->x1 = s->y1 = 320;
    Atom* a1 = s->alist;
    a1->alink->X = 16;
    Bond* b = s->blist;
    b->a0 = a1;
    b->a1 = a1->alink;
    SetStyle(b, StyleHide, 0);
    SetStyle(b, StyleThick, Thick1);
    SetStyle(b, StyleType, BondSingle);
    return s;
}

bool BootEditor();

void BM_TurtleBond(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    RequireStrings();
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    Struc* s = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        s = OneBond(s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(MakeBond(s, s->alist, s->alist->alink, BondExoDouble, dc));
    }
    ReleaseDC(hWndMain, dc);
    ReleaseStruc(s);   // the next run (the library runs a figure several times) starts from a full store
}
BENCHMARK(BM_TurtleBond)->Unit(benchmark::kMicrosecond);

// The whole editor, headless, as a power user (no orientation dialog),
// booted once for every figure.
bool BootEditor() { return BootHeadlessEditor("edit_bench"); }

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
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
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

void BM_RingClick(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    RequireStrings();
    ResetStore();
    SendMessage(hWndMain, WM_COMMAND, ModeTemplates, 0);
    SendMessage(hWndMain, WM_COMMAND, Tpl6Ring, 0);
    DrainMessages();
    if (OpMode != ModeTemplates || TemplateSel != Tpl6Ring) {
        state.SkipWithError("the editor is not in Draw Templates with the 6-ring");
        return;
    }
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT at = {316, 300};
    LPtoDP(dc, &at, 1);
    ReleaseDC(hWndMain, dc);
    Struc* s = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        SetPenAtom(nullptr);
        s = OneBond(s);
        Dob = s;
        SetPenAtom(s->alist);
        CursorMoves = -1;   // the mouse, not the keyboard pen, brought the pointer there
        state.ResumeTiming();
        PostMouse(hWndMain, WM_LBUTTONDOWN, at.x, at.y, 0);
        PostMouse(hWndMain, WM_LBUTTONUP, at.x, at.y, 0);
        DrainMessages();
    }
    if (ListLength(s->blist) != 6) state.SkipWithError("the click made no ring");
    SetPenAtom(nullptr);
    Dob = nullptr;
    ReleaseStruc(s);
}
BENCHMARK(BM_RingClick)->Unit(benchmark::kMicrosecond);

// A star of n atoms and n bonds round a hub at (300, 300), every atom
// boxed, in a fresh store.
Struc* BoxedStar(int n) {
    ResetStore();
    Struc* s = GetStruc(n, n);
    Atom* hub = s->alist;
    int k = 0;
    for (Atom* a = hub->alink; a; a = a->alink, ++k) {
        a->X = float(80 * std::cos(k * 0.128));
        a->Y = float(80 * std::sin(k * 0.128));
    }
    Atom* spoke = hub->alink;
    for (Bond* b = s->blist; b; b = b->blink) {
        b->a0 = hub;
        b->a1 = spoke;
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleType, BondSingle);
        SetStyle(b, StyleThick, Thick1);
        spoke = spoke->alink ? spoke->alink : hub->alink;
    }
    for (Atom* a = s->alist; a; a = a->alink) a->info = 1;
    Normalize(s, 300, 300);
    return s;
}

void BM_RotateBox(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    Struc* s = BoxedStar(PoolRecords);
    Atom* spoke = s->alist->alink;
    float before = spoke->Y - s->alist->Y;
    // The dialog's answer: 15 degrees, OK.
    headless::SetDialogDriver([](HWND dlg) {
        SetEditText(dlg, 3, "15");
        PressButton(dlg, IDOK);
        return true;
    });
    for (auto _ : state) {
        RotateBox(s);
        // The repaint it asks for is the painter's figure, not this one.
        state.PauseTiming();
        ValidateRect(hWndMain, nullptr);
        state.ResumeTiming();
    }
    headless::SetDialogDriver(nullptr);
    OpMode1 = SubIdle;
    ValidateRect(hWndMain, nullptr);
    if (!s->busy || ListLength(s->alist) != PoolRecords) state.SkipWithError("the rotation lost atoms");
    // Without dialog 170 nothing turns, and the figure would measure nothing.
    if (spoke->Y - s->alist->Y == before) state.SkipWithError("nothing turned: is dialog 170 there?");
}
BENCHMARK(BM_RotateBox)->Unit(benchmark::kMicrosecond);

void BM_CopyBox(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    Struc* s = BoxedStar(PoolRecords / 2);
    for (auto _ : state) {
        Struc* cp = CopyBox(s);
        state.PauseTiming();
        if (!cp) {
            state.SkipWithError("the copy failed");
            break;
        }
        DropAllSelections();
        ReleaseStruc(cp);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyBox)->Unit(benchmark::kMicrosecond);

void BM_DragStructure(benchmark::State& state) {
    if (!BootEditor()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    Struc* s = BoxedStar(PoolRecords);
    const ModeRecord* arrange = ModeFor(ModeArrange);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    PushSelection(s);
    int x = (s->x0 + s->x1) / 2, y = (s->y0 + s->y1) / 2;
    arrange->mouse(hWndMain, dc, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    arrange->mouse(hWndMain, dc, WM_MOUSEMOVE, MK_LBUTTON, x, y);
    if (OpMode != ModeDrag) {
        state.SkipWithError("the drag did not start");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        arrange->mouse(hWndMain, dc, WM_MOUSEMOVE, MK_LBUTTON, x + step % 7, y - step % 5);
    }
    arrange->mouse(hWndMain, dc, WM_LBUTTONUP, 0, x, y);
    ReleaseDC(hWndMain, dc);
    DropAllSelections();
}
BENCHMARK(BM_DragStructure)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {
        {"BM_TurtleBond", 0.1, "ms"},
        {"BM_DragPenAtom", 0.2, "ms"},
        {"BM_RingClick", 0.5, "ms", Target::Cpu},
        {"BM_RotateBox", 0.2, "ms", Target::Cpu},
        {"BM_CopyBox", 0.2, "ms", Target::Cpu},
        {"BM_DragStructure", 0.2, "ms"},
    });
}
