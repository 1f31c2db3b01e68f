// scale_bench.cpp — what a drawing's size costs, in the whole editor booted
// headless: drawings of 50, 1,000 and 10,000 atoms (labelled pentagons, each
// closed by a fill bond, in ten structures) read from their .NFT file,
// painted (at display scale 1 and 2), opened (read and painted), clicked in
// Draw and Letter (the pick of the nearest atom and the bonds that hang on
// it), dragged in Arrange Objects (one mouse move) and dropped (placed and
// the window repainted), collected, and written as EPS.
// Targets (Targets below): the 10,000-atom repaint, open and drop under
// 8 ms (half a display frame), a drag step under 1 ms, the rest under 16 ms,
// and each within 250 x of the same figure at 50 atoms, so that the cost
// stays linear. The ratios are printed after the figures; a miss fails the
// run.
#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/nft.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "shell/shell.h"
#include "store/store.h"
#include "shapes/shapes.h"

#include "scale_drawing.h"
#include "targets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace win;

namespace {

constexpr int Sizes[] = {50, 1000, 10000};
constexpr int Strucs = ScaleStrucs;
constexpr double MaxRatio = 250;    // the 10,000-atom figures stay within this of the 50-atom ones

// ... and under these, in milliseconds: what the user waits for after an
// input (a repaint, an open, a drop) within half a display frame, a drag
// step within a millisecond, the rest within a frame.
const std::pair<const char*, double> Targets[] = {
    {"BM_Read", 16},           {"BM_Paint", 8},    {"BM_PaintAtScale2", 8},  {"BM_PaintInView", 8},
    {"BM_OpenToPainted", 8},
    {"BM_Drop", 8},            {"BM_DrawClick", 16}, {"BM_DragStep", 1},      {"BM_CollectGarbage", 16},
    {"BM_WriteEps", 16},
};

std::string Dir;

void Drain() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The whole editor, headless, as a power user (no questions), its boxes
// answered silently: the collector's count would fill the terminal.
bool StartEditor() {
    Dir = BenchDir("scale_bench");
    if (Dir.empty() || chdir(Dir.c_str()) != 0) return false;
    std::ofstream(Dir + "/korv.ini") << "[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\nPowerUser=1\n";
    setenv("KORV_PROFILE", (Dir + "/korv.ini").c_str(), 1);
    static char program[] = "bench";
    static char* argv[] = {program, nullptr};
    if (!Startup(1, argv, FrontEnd::Headless)) return false;
    InstallModules();
    if (InitKorv(GetInstance(), nullptr, SW_SHOWMAXIMIZED) != 1) return false;
    Drain();
    // A figure measured without the fill-bond outlines measures nothing.
    if (ReadPoly() != NumPolys) {
        std::fprintf(stderr, "bench: the polygon outlines did not load; the figures would measure nothing\n");
        std::exit(1);
    }
    OfferPSFonts(1);   // the PostScript names of the faces, once
    headless::SetBoxAnswerer([](const headless::BoxEvent& box) { return headless::SafeAnswer(box.flags); });
    return true;
}

bool BootEditor() {
    static bool up = StartEditor();
    return up;
}

void BuildDrawing(int n) { BuildScaleDrawing(n); }

int Atoms(const benchmark::State& state) { return int(state.range(0)); }

bool Ready(benchmark::State& state) {
    if (BootEditor()) return true;
    state.SkipWithError("the editor did not start");
    return false;
}

// The drawing of the state's size written as an .NFT file; its name, or ""
// (the run marked failed) when it was not written.
std::string DrawingFile(benchmark::State& state, const char* base) {
    BuildDrawing(Atoms(state));
    std::string name = Dir + "/" + base + std::to_string(Atoms(state));
    if (NewWriteAllStr(name.c_str()) != 1) {
        state.SkipWithError("the drawing was not written");
        return "";
    }
    return name + ".NFT";
}

void BM_Read(benchmark::State& state) {
    if (!Ready(state)) return;
    std::string name = DrawingFile(state, "SCALE");
    if (name.empty()) return;
    for (auto _ : state) {
        state.PauseTiming();
        ResetStore();
        std::snprintf(FileName, FileNameSize, "%s", name.c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(NewReadStr(0));
    }
    if (CountStrucs() != Strucs) state.SkipWithError("the drawing did not read back");
}

void BM_Paint(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    for (auto _ : state) PaintAll(dc);
    ReleaseDC(hWndMain, dc);
}

// Open as the editor opens a file: read, each structure painted as it
// comes, then whatever repaint the reading asked for.
void BM_OpenToPainted(benchmark::State& state) {
    if (!Ready(state)) return;
    std::string name = DrawingFile(state, "OPEN");
    if (name.empty()) return;
    for (auto _ : state) {
        state.PauseTiming();
        ResetStore();
        InvalidateRect(hWndMain, nullptr, TRUE);
        Drain();
        std::snprintf(FileName, FileNameSize, "%s", name.c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(NewReadStr(1));
        Drain();
    }
    if (CountStrucs() != Strucs) state.SkipWithError("the drawing did not read back");
}

// A structure dropped after a drag in Arrange Objects, as the window takes
// the button's release: the structure placed and the window repainted.
void BM_Drop(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    Struc* s = &StrucTab[0];
    // The window takes the mouse in its own pixels.
    POINT centre{(s->x0 + s->x1) / 2, (s->y0 + s->y1) / 2};
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    LPtoDP(dc, &centre, 1);
    ReleaseDC(hWndMain, dc);
    int x = centre.x, y = centre.y, step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DropAllSelections();
        PushSelection(s);
        int to = x + 3 - 6 * (++step % 2);   // back and forth, on the page
        SendMessage(hWndMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(hWndMain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 1, y));
        SendMessage(hWndMain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
        if (OpMode != ModeDrag) {
            state.SkipWithError("the drag did not start");
            break;
        }
        state.ResumeTiming();
        SendMessage(hWndMain, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
        Drain();
        x = to;
    }
    DropAllSelections();
}

// Every structure in view, as bench/window.sh has it in the real window
// (the drawing above reaches far beyond the window, and a paint leaves out
// what the window does not show): the main window made 1600 x 1200.
void BM_PaintInView(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildScaleDrawing(Atoms(state), 26, 10);
    RECT was;
    GetWindowRect(hWndMain, &was);
    MoveWindow(hWndMain, 0, 0, 1600, 1200, TRUE);
    Drain();
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    for (auto _ : state) PaintAll(dc);
    ReleaseDC(hWndMain, dc);
    MoveWindow(hWndMain, was.left, was.top, was.right - was.left, was.bottom - was.top, TRUE);
    Drain();
}

// The same at a display scale of 2 (the factor a 96-dpi screen starts
// with): four image pixels to a window pixel.
void BM_PaintAtScale2(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    headless::SetScreen(ScreenInfo{1280, 1024, 330, 264, 2.0});
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    for (auto _ : state) PaintAll(dc);
    ReleaseDC(hWndMain, dc);
    headless::SetScreen(ScreenInfo{});
}

// A click on the last atom of the first structure (the pick walks the whole
// list), with no pen atom: it becomes the pen atom and its bonds are gathered.
void BM_DrawClick(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    SendMessage(hWndMain, WM_COMMAND, ModeDraw, 0);
    Drain();
    const ModeRecord* draw = ModeFor(ModeDraw);
    Struc* s = &StrucTab[0];
    Atom* last = s->alist;
    while (last->alink) last = last->alink;
    Dob = s;
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    int x = int(std::lround(s->x0 + last->X)), y = int(std::lround(s->y0 + last->Y));
    for (auto _ : state) {
        state.PauseTiming();
        SetPenAtom(nullptr);
        CursorMoves = -1;   // the mouse, not the keyboard pen, brought the pointer there
        state.ResumeTiming();
        draw->mouse(hWndMain, dc, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        draw->mouse(hWndMain, dc, WM_LBUTTONUP, 0, x, y);
    }
    if (LPt != last) state.SkipWithError("the click did not pick the atom");
    SetPenAtom(nullptr);
    ReleaseDC(hWndMain, dc);
    Dob = nullptr;
    SendMessage(hWndMain, WM_COMMAND, ModeArrange, 0);
    Drain();
}

// One mouse move of dragging the first structure: its frame wiped and drawn again.
void BM_DragStep(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    Struc* s = &StrucTab[0];
    const ModeRecord* arrange = ModeFor(ModeArrange);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    PushSelection(s);
    int x = (s->x0 + s->x1) / 2, y = (s->y0 + s->y1) / 2;
    arrange->mouse(hWndMain, dc, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    arrange->mouse(hWndMain, dc, WM_MOUSEMOVE, MK_LBUTTON, x, y);
    if (OpMode != ModeDrag) {
        state.SkipWithError("the drag did not start");
        ReleaseDC(hWndMain, dc);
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
    SetOpMode(ModeArrange);
}

// The pools full, every record marked and swept.
void BM_CollectGarbage(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    for (auto _ : state) CollectGarbage();
}

void BM_WriteEps(benchmark::State& state) {
    if (!Ready(state)) return;
    BuildDrawing(Atoms(state));
    std::string name = Dir + "/SCALE.EPS";
    for (auto _ : state)
        if (EpsFileNamed(name.c_str()) != 1) state.SkipWithError("the file was not written");
}

void Sized(benchmark::internal::Benchmark* b) {
    for (int n : Sizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Read)->Apply(Sized);
BENCHMARK(BM_Paint)->Apply(Sized);
BENCHMARK(BM_PaintAtScale2)->Apply(Sized);
BENCHMARK(BM_PaintInView)->Apply(Sized);
BENCHMARK(BM_OpenToPainted)->Apply(Sized);
BENCHMARK(BM_Drop)->Apply(Sized);
BENCHMARK(BM_DrawClick)->Apply(Sized);
BENCHMARK(BM_DragStep)->Apply(Sized);
BENCHMARK(BM_CollectGarbage)->Apply(Sized);
BENCHMARK(BM_WriteEps)->Apply(Sized);

// The console figures, and each run's real time in microseconds by name.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> us;
    std::vector<std::string> failed;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) failed.push_back(r.benchmark_name());
            else us[r.benchmark_name()] = r.GetAdjustedRealTime();   // the unit is microseconds
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    bool ok = report.failed.empty();
    for (const std::string& f : report.failed) std::printf("%s: did not run\n", f.c_str());
    std::printf("\n%-20s %12s %12s %10s %8s  (ratio under %.0f)\n", "figure", "50 atoms", "10,000 atoms", "target",
                "ratio", MaxRatio);
    for (const auto& [fig, targetMs] : Targets) {
        std::string name = fig;
        auto small = report.us.find(name + "/50"), large = report.us.find(name + "/10000");
        if (small == report.us.end() || large == report.us.end()) continue;   // filtered out
        double ratio = large->second / small->second;
        bool good = large->second < targetMs * 1000 && ratio < MaxRatio;
        ok = ok && good;
        std::printf("%-20s %9.1f us %9.1f us %7.1f ms %8.1f  %s\n", fig, small->second, large->second, targetMs, ratio,
                    good ? "ok" : "MISSED");
    }
    return ok ? 0 : 1;
}
